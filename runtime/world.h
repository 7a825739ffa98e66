// The world: every entity of the current room, the room itself, and the
// runtime's services that belong to the game state (random numbers, input,
// view, sound requests). One frame is run as the seven phases, in order,
// by simulate(), draw() and end_frame(); nothing else decides their order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/canvas.h"
#include "runtime/collision.h"
#include "runtime/entity.h"
#include "runtime/entity_pool.h"
#include "runtime/input.h"
#include "runtime/random.h"

namespace vl {

class Assets;

enum class Platform { Desktop, Android };

struct WorldConfig {
    bool debug = false;
    int fps = 60;
    Platform platform = Platform::Desktop;
};

// A room is a name and the entities it holds, created in this order when
// the room is entered.
struct RoomDef {
    struct Placement {
        std::function<void(World&)> create;
    };
    std::string name;
    std::vector<Placement> entities;

    template <class T>
    RoomDef& add(double x, double y, double depth);
};

// The rooms of the game; the first one added is where the game starts.
class RoomTable {
public:
    RoomDef& add(std::string name);
    const RoomDef* find(std::string_view name) const;
    const RoomDef& first() const;
    const std::vector<RoomDef>& rooms() const { return rooms_; }

private:
    std::vector<RoomDef> rooms_;
};

struct SoundEvent {
    enum class Type { Play, Stop };
    Type type = Type::Play;
    std::string name;
    int priority = 0;
    bool operator==(const SoundEvent&) const = default;
};

class World {
public:
    World(const Assets& assets, std::shared_ptr<const RoomTable> rooms, std::uint64_t seed, WorldConfig config);
    // A copy owns entities of its own, field for field the same. Copying over
    // a world reuses its storage; should an entity's copy throw, the world is
    // left without entities. A move keeps every entity where it is.
    World(const World& other) = default;
    World& operator=(const World& other) = default;
    World(World&&) noexcept = default;
    World& operator=(World&&) noexcept = default;
    virtual ~World();

    // Enters the first room, as at launch. Called once before frame 1.
    void start();

    // --- Entities ----------------------------------------------------------
    // Creates an entity at a position and depth and runs its creation
    // handler at once. The reference stays valid for the rest of the frame.
    template <class T>
    T& create(double x, double y, double depth) {
        T& e = entities_.emplace<T>();
        place(e, x, y, depth);
        e.on_create(*this);
        return e;
    }
    // Removes an entity: a handler of it that is running finishes, and the
    // entity takes part in nothing after that.
    void remove(Entity& e);
    void remove_all(const KindInfo& kind);
    template <class T>
    void remove_all() {
        remove_all(T::info);
    }
    // The first living entity of a kind, in creation order, or nullptr.
    template <class T>
    T* find() {
        for (std::size_t i = 0, n = entities_.size(); i < n; ++i)
            if (entities_.kind(i) == &T::info && !entities_[i]->removed_) return static_cast<T*>(entities_[i]);
        return nullptr;
    }
    template <class T>
    const T* find() const {
        return const_cast<World*>(this)->find<T>();
    }
    // Visits every living entity of a kind in creation order. Entities
    // created during the visit are not visited; removed ones are skipped.
    template <class T, class F>
    void each(F&& f) {
        const std::size_t n = entities_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (entities_.kind(i) != &T::info) continue;
            Entity* e = entities_[i];
            if (!e->removed_) f(static_cast<T&>(*e));
        }
    }
    template <class T, class F>
    void each(F&& f) const {
        for (std::size_t i = 0, n = entities_.size(); i < n; ++i)
            if (entities_.kind(i) == &T::info && !entities_[i]->removed_) f(static_cast<const T&>(*entities_[i]));
    }
    int count(const KindInfo& kind) const;
    template <class T>
    int count() const {
        return count(T::info);
    }
    Entity* get(EntityRef ref);
    const Entity* get(EntityRef ref) const;
    // Every entity, living or removed-this-frame, in creation order.
    const std::vector<Entity*>& entities() const { return entities_.entities(); }

    // --- The frame ----------------------------------------------------------
    // Starts frame n + 1: this frame's presses and releases are forgotten and
    // the caller applies the new frame's input events after this.
    void begin_frame();
    // Phases 1 to 5: previous positions, steps, motion, contacts, end steps.
    void simulate();
    // Phase 6: the room's entities by depth, the view, then the over-screen
    // layer. Draw handlers only read the world. `mark`, when given, is called
    // after the entities and after the view (a timing report splits there).
    void draw(Canvas& canvas, const std::function<void()>& mark = {}) const;
    // Phase 7: a room change, restart or end asked for during the frame.
    void end_frame();

    std::uint64_t frame() const { return frame_; }

    // --- Rooms and the program ----------------------------------------------
    void goto_room(std::string_view name);
    void restart_game();
    void end_program();
    bool ended() const { return ended_; }
    std::string_view room() const { return room_; }

    // --- Services ------------------------------------------------------------
    const Assets& assets() const { return *assets_; }
    const WorldConfig& config() const { return config_; }
    bool debug() const { return config_.debug; }

    void play_sound(std::string_view name, int priority);
    void stop_sound(std::string_view name);
    // Sound requests made since the platform last took them, in order.
    const std::vector<SoundEvent>& sounds() const { return sounds_; }
    std::vector<SoundEvent> take_sounds();

    // A modal message box, shown after the frame.
    void show_message(std::string text) { messages_.push_back(std::move(text)); }
    std::vector<std::string> take_messages();

    // Off-screen pictures whose owners were removed; the platform releases them.
    void release_surface(std::uint64_t owner) { released_surfaces_.push_back(owner); }
    std::vector<std::uint64_t> take_released_surfaces();

    void set_caption(std::string caption) { caption_ = std::move(caption); }
    const std::string& caption() const { return caption_; }
    // The system pointer is hidden and the game's pointer image shown instead.
    void set_pointer_image(int number) { pointer_image_ = number; }
    int pointer_image() const { return pointer_image_; }

    Random rng;
    Input input;
    View view;

    // The game's own record, for the trace and the state hash.
    virtual void describe_state(FieldVisitor&) const {}

protected:
    // Puts the game's own state back to its launch values (restart).
    virtual void on_restart() {}

private:
    void place(Entity& e, double x, double y, double depth);
    void enter_room(const RoomDef& room);
    void sweep();

    const Assets* assets_;
    std::shared_ptr<const RoomTable> rooms_;
    WorldConfig config_;
    // The entities in creation order, with their kinds, in storage of the
    // world's own that moves with it.
    EntityPool entities_;
    // Scratch of the contact phase, kept for its storage: the entities of the
    // kind being hurt, with their shapes. Empty between phases; a copy of the
    // world starts with none, never with pointers into the original.
    struct Target {
        Entity* entity;
        PlacedShape shape;
    };
    struct Targets : std::vector<Target> {
        Targets() = default;
        Targets(const Targets&) : std::vector<Target>() {}
        Targets& operator=(const Targets&) { return *this; }
        Targets(Targets&&) noexcept = default;
        Targets& operator=(Targets&&) noexcept = default;
    };
    Targets targets_;
    std::uint64_t next_id_ = 0;
    std::uint64_t frame_ = 0;
    std::string room_;
    std::string pending_room_;
    bool pending_restart_ = false;
    bool pending_end_ = false;
    bool ended_ = false;
    std::vector<SoundEvent> sounds_;
    std::vector<std::string> messages_;
    std::vector<std::uint64_t> released_surfaces_;
    std::string caption_;
    int pointer_image_ = -1;
};

template <class T>
RoomDef& RoomDef::add(double x, double y, double depth) {
    entities.push_back({[=](World& w) { w.create<T>(x, y, depth); }});
    return *this;
}

}  // namespace vl

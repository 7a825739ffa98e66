// Entities: the things that live in a room and act in the frame's phases.
// Every entity is a value: copying a world clones each entity with all its
// fields, so a copy steps exactly like its original.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/color.h"

namespace vl {

class World;
class Canvas;
struct Image;

// Identity of a kind; each kind has exactly one, so kinds compare by address.
struct KindInfo {
    std::string_view name;
};

// Receives the fields of a record or an entity, by name, for the trace and
// the state hash.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(std::string_view name, double v) = 0;
    virtual void field(std::string_view name, int v) = 0;
    virtual void field(std::string_view name, bool v) = 0;
    virtual void field(std::string_view name, std::string_view v) = 0;
    virtual void field(std::string_view name, Rgb v) = 0;
    virtual void field(std::string_view name, const std::vector<std::string>& v) = 0;
    void field(std::string_view name, const std::string& v) { field(name, std::string_view(v)); }
    void field(std::string_view name, const char* v) { field(name, std::string_view(v)); }
};

// A handle that survives the entity it names: it resolves to nothing once the
// entity is gone, never to a different entity.
struct EntityRef {
    std::uint64_t id = 0;
    bool operator==(const EntityRef&) const = default;
};

class Entity;

// Deletes an entity made on the heap as the kind it is.
struct EntityDeleter {
    void (*destroy)(Entity*) = nullptr;
    void operator()(Entity* e) const { destroy(e); }
};
using EntityPtr = std::unique_ptr<Entity, EntityDeleter>;

class Entity {
public:
    // A copy of this entity with every field, on the heap or constructed in
    // `where` (storage of the entity's own size and alignment).
    virtual EntityPtr clone() const = 0;
    virtual Entity* clone_into(void* where) const = 0;
    virtual const KindInfo& kind() const = 0;

    // --- Handlers, each called by the world in its phase -------------------
    // Creation: runs inside World::create, after the position and depth are
    // set and before create returns, so a spawn routine's assignments after
    // the call override what this sets.
    virtual void on_create(World&) {}
    // Step phase, in creation order.
    virtual void on_step(World&) {}
    // End-step phase, in creation order.
    virtual void on_end_step(World&) {}
    // Contact phase: called for every entity of contact_kind() whose
    // collision shape overlaps this one's, once per frame of overlap.
    virtual const KindInfo* contact_kind() const { return nullptr; }
    virtual void on_contact(World&, Entity& /*other*/) {}
    // Draw phase, in depth order (larger depth first). An entity without a
    // draw handler draws its own image with its own scales, rotation and alpha.
    virtual bool has_draw() const { return false; }
    virtual void on_draw(const World&, Canvas&) const {}
    // Over-screen layer, in screen coordinates, after the view is shown.
    virtual bool has_draw_overlay() const { return false; }
    virtual void on_draw_overlay(const World&, Canvas&) const {}
    // A user handler that the game may call on an entity by number.
    virtual void on_user(World&, int /*n*/) {}
    // Called when the entity is removed (by itself, by another, or with its
    // room), so it can let go of what it owns outside the game state.
    virtual void on_remove(World&) {}

    // The kind's own fields, for the trace and the state hash.
    virtual void describe(FieldVisitor&) const {}

    // --- Built-in properties ------------------------------------------------
    std::uint64_t id = 0;  // spawn id: 1 for the first entity of a run, never reused
    double x = 0, y = 0;
    double xprevious = 0, yprevious = 0;
    double speed = 0, direction = 0;          // degrees, counter-clockwise, 0 = right
    double gravity = 0, gravity_direction = 270;
    double xscale = 1, yscale = 1;
    double rotation = 0;                       // kept as set, never reduced into 0..360
    double alpha = 1;                          // stored as set; drawing clamps
    const Image* image = nullptr;
    double frame = 0;                          // animation index
    double anim_speed = 1;                     // times the image's own playback rate
    double depth = 0;

    bool removed() const { return removed_; }
    EntityRef ref() const { return {id}; }

protected:
    // An entity is destroyed as its own kind, by the world's storage or by a
    // clone's deleter, never through a pointer to Entity: so a kind made only
    // of numbers has nothing to destroy, and a world can skip it.
    ~Entity() = default;

private:
    friend class World;
    bool removed_ = false;
};

// Every built-in property of an entity but its kind, id and removal, listed
// once for the trace and the state hash: `real(name, value)` for each number
// and `image(name, image)` for the image, in this order. The first
// kPlacementFields say where the entity stands; the trace writes them beside
// its kind and the rest among its fields.
inline constexpr int kPlacementFields = 3;
template <class Real, class ImageField>
void visit_builtins(const Entity& e, Real&& real, ImageField&& image) {
    real("x", e.x);
    real("y", e.y);
    real("depth", e.depth);
    real("xprevious", e.xprevious);
    real("yprevious", e.yprevious);
    real("speed", e.speed);
    real("direction", e.direction);
    real("gravity", e.gravity);
    real("gravity_direction", e.gravity_direction);
    real("xscale", e.xscale);
    real("yscale", e.yscale);
    real("rotation", e.rotation);
    real("alpha", e.alpha);
    image("image", e.image);
    real("frame", e.frame);
    real("anim_speed", e.anim_speed);
}

// Gives a kind its clones and identity; kinds derive from EntityOf<Self>.
template <class Derived, class Base = Entity>
class EntityOf : public Base {
public:
    EntityPtr clone() const override {
        static_assert(alignof(Derived) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        // Built and let go of in two steps, as the kind it is: a kind need not
        // be final, and Entity has no virtual destructor.
        void* at = ::operator new(sizeof(Derived));
        Entity* e;
        try {
            e = clone_into(at);
        } catch (...) {
            ::operator delete(at);
            throw;
        }
        return EntityPtr(e, EntityDeleter{[](Entity* p) {
                             Derived* d = static_cast<Derived*>(p);
                             d->Derived::~Derived();  // the entity is exactly a Derived
                             ::operator delete(d);
                         }});
    }
    Entity* clone_into(void* where) const override {
        return ::new (where) Derived(static_cast<const Derived&>(*this));
    }
    const KindInfo& kind() const override { return Derived::info; }
};

}  // namespace vl

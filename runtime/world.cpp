// The frame model. Each pass visits the entities that exist when it starts,
// in creation order, and skips those removed since; removed entities are
// swept between phases, never while a handler of theirs may be running.
#include "runtime/world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "runtime/assets.h"
#include "runtime/collision.h"
#include "runtime/maths.h"
#include "runtime/numeric.h"

namespace vl {

namespace {
// Cosine and sine of an angle in degrees. Whole-degree multiples of 90 come
// out exact, so a mover heading straight left never drifts off its row.
struct CosSin {
    double c, s;
};
CosSin dcossin(double deg) {
    // fmod leaves [0, 360) as it is; most angles are there already.
    double m = deg >= 0 && deg < 360 ? deg : std::fmod(deg, 360.0);
    if (m < 0) m += 360.0;
    if (m == 0) return {1, 0};
    if (m == 90) return {0, 1};
    if (m == 180) return {-1, 0};
    if (m == 270) return {0, -1};
    return {vl::cos(deg_to_rad(deg)), vl::sin(deg_to_rad(deg))};
}

// The last few angles of one pass with their cosines and sines: a rain of
// streaks all heading one way works its angle out once a frame, not once a
// streak. Lives for one pass, so it is no part of the state.
class CosSinMemo {
public:
    CosSin operator()(double deg) {
        // An unused entry holds NaN, which equals nothing.
        for (const Entry& e : entries_)
            if (e.deg == deg) return e.value;
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % kSize;
        e = {deg, dcossin(deg)};
        return e.value;
    }

private:
    struct Entry {
        double deg = std::numeric_limits<double>::quiet_NaN();
        CosSin value{1, 0};
    };
    static constexpr std::size_t kSize = 4;
    Entry entries_[kSize];
    std::size_t next_ = 0;
};
}  // namespace

RoomDef& RoomTable::add(std::string name) {
    rooms_.push_back(RoomDef{std::move(name), {}});
    return rooms_.back();
}

const RoomDef* RoomTable::find(std::string_view name) const {
    for (const auto& r : rooms_)
        if (r.name == name) return &r;
    return nullptr;
}

const RoomDef& RoomTable::first() const {
    if (rooms_.empty()) throw std::logic_error("the game has no rooms");
    return rooms_.front();
}

World::World(const Assets& assets, std::shared_ptr<const RoomTable> rooms, std::uint64_t seed, WorldConfig config)
    : rng(seed), assets_(&assets), rooms_(std::move(rooms)), config_(config) {}

World::~World() = default;

void World::start() { enter_room(rooms_->first()); }

void World::place(Entity& e, double x, double y, double depth) {
    e.id = ++next_id_;
    e.x = e.xprevious = x;
    e.y = e.yprevious = y;
    e.depth = depth;
}

void World::remove(Entity& e) {
    if (e.removed_) return;
    e.removed_ = true;
    e.on_remove(*this);
}

void World::remove_all(const KindInfo& kind) {
    const std::size_t n = entities_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (entities_.kind(i) == &kind) remove(*entities_[i]);
}

int World::count(const KindInfo& kind) const {
    int n = 0;
    for (std::size_t i = 0, size = entities_.size(); i < size; ++i)
        if (entities_.kind(i) == &kind && !entities_[i]->removed_) ++n;
    return n;
}

Entity* World::get(EntityRef ref) {
    if (ref.id == 0) return nullptr;
    // Entities are kept in creation order, so ids ascend.
    const std::vector<Entity*>& all = entities_.entities();
    auto it = std::lower_bound(all.begin(), all.end(), ref.id,
                               [](const Entity* e, std::uint64_t id) { return e->id < id; });
    if (it == all.end() || (*it)->id != ref.id || (*it)->removed_) return nullptr;
    return *it;
}

const Entity* World::get(EntityRef ref) const { return const_cast<World*>(this)->get(ref); }

void World::begin_frame() {
    ++frame_;
    input.begin_frame();
}

void World::simulate() {
    // 1. Previous position.
    for (Entity* e : entities_.entities()) {
        e->xprevious = e->x;
        e->yprevious = e->y;
    }

    // 2. Step phase, in creation order; entities created here step next frame.
    for (std::size_t i = 0, n = entities_.size(); i < n; ++i)
        if (!entities_[i]->removed_) entities_[i]->on_step(*this);

    // 3. Motion: gravity into the velocity, the velocity into the position,
    //    and the animation frame on by its speed times the image's rate.
    CosSinMemo turn;
    for (std::size_t i = 0, n = entities_.size(); i < n; ++i) {
        Entity& e = *entities_[i];
        if (e.removed_) continue;
        if (e.gravity != 0) {
            const CosSin d = turn(e.direction), g = turn(e.gravity_direction);
            double hs = e.speed * d.c + e.gravity * g.c;
            double vs = -e.speed * d.s - e.gravity * g.s;
            e.speed = vl::hypot(hs, vs);
            if (e.speed != 0) e.direction = point_direction(0, 0, hs, vs);
        }
        if (e.speed != 0) {
            const CosSin d = turn(e.direction);
            e.x += e.speed * d.c;
            e.y -= e.speed * d.s;
        }
        if (e.image && e.image->frame_count() > 0 && e.anim_speed != 0) {
            const double n_frames = e.image->frame_count();
            e.frame += e.anim_speed * e.image->playback;
            if (e.frame >= n_frames || e.frame < 0) {
                // One lap past the end is what fmod gives, exactly.
                if (e.frame >= n_frames && e.frame < 2 * n_frames) e.frame -= n_frames;
                else e.frame = std::fmod(e.frame, n_frames);
                if (e.frame < 0) e.frame += n_frames;
            }
        }
    }

    // 4. Contacts: each hazard against every entity of the kind it hurts.
    //    The entities of that kind are gathered once per kind rather than
    //    searched for again by every hazard (a volley has hundreds).
    //    Each target's shape is placed once and placed again only if a
    //    contact handler moved it.
    {
        const std::size_t n = entities_.size();
        const KindInfo* gathered = nullptr;
        targets_.clear();
        for (std::size_t i = 0; i < n; ++i) {
            Entity& hazard = *entities_[i];
            if (hazard.removed_) continue;
            const KindInfo* target = hazard.contact_kind();
            if (!target) continue;
            if (target != gathered) {
                targets_.clear();
                for (std::size_t j = 0; j < n; ++j)
                    if (entities_.kind(j) == target) targets_.push_back({entities_[j], placed_shape(*entities_[j])});
                gathered = target;
            }
            bool placed = false;
            PlacedShape shape;
            for (Target& other : targets_) {
                if (hazard.removed_) break;
                if (other.entity->removed_ || other.entity == &hazard) continue;
                if (!other.shape.still_fits(*other.entity)) other.shape = placed_shape(*other.entity);
                if (!placed || !shape.still_fits(hazard)) shape = placed_shape(hazard), placed = true;
                if (shapes_overlap(shape, other.shape)) hazard.on_contact(*this, *other.entity);
            }
        }
        targets_.clear();
    }

    // 5. End step.
    for (std::size_t i = 0, n = entities_.size(); i < n; ++i)
        if (!entities_[i]->removed_) entities_[i]->on_end_step(*this);

    sweep();
}

void World::draw(Canvas& canvas, const std::function<void()>& mark) const {
    std::vector<const Entity*> order;
    order.reserve(entities_.size());
    for (const Entity* e : entities_.entities())
        if (!e->removed_) order.push_back(e);
    // Larger depth first; equal depths in creation order.
    std::stable_sort(order.begin(), order.end(), [](const Entity* a, const Entity* b) { return a->depth > b->depth; });

    canvas.begin_frame();
    for (const Entity* e : order) {
        if (e->has_draw()) {
            e->on_draw(*this, canvas);
        } else if (e->image) {
            canvas.draw_image(*e->image, e->frame, e->x, e->y, e->xscale, e->yscale, e->rotation, colors::white,
                              e->alpha);
        }
    }
    if (mark) mark();
    canvas.show_view(view);
    if (mark) mark();
    for (const Entity* e : order)
        if (e->has_draw_overlay()) e->on_draw_overlay(*this, canvas);
}

void World::end_frame() {
    sweep();
    if (pending_end_) {
        pending_end_ = false;
        ended_ = true;
        return;
    }
    if (pending_restart_) {
        pending_restart_ = false;
        pending_room_.clear();
        on_restart();
        enter_room(rooms_->first());
        return;
    }
    if (!pending_room_.empty()) {
        std::string name = std::move(pending_room_);
        pending_room_.clear();
        const RoomDef* room = rooms_->find(name);
        if (!room) throw std::logic_error("no room named '" + name + "'");
        enter_room(*room);
    }
}

void World::goto_room(std::string_view name) { pending_room_ = name; }
void World::restart_game() { pending_restart_ = true; }
void World::end_program() { pending_end_ = true; }

void World::enter_room(const RoomDef& room) {
    for (std::size_t i = 0, n = entities_.size(); i < n; ++i) remove(*entities_[i]);
    sweep();
    room_ = room.name;
    view = View{};
    for (const auto& placement : room.entities) placement.create(*this);
}

void World::sweep() { entities_.sweep(); }

void World::play_sound(std::string_view name, int priority) {
    sounds_.push_back({SoundEvent::Type::Play, std::string(name), priority});
}

void World::stop_sound(std::string_view name) { sounds_.push_back({SoundEvent::Type::Stop, std::string(name), 0}); }

std::vector<SoundEvent> World::take_sounds() { return std::exchange(sounds_, {}); }
std::vector<std::string> World::take_messages() { return std::exchange(messages_, {}); }
std::vector<std::uint64_t> World::take_released_surfaces() { return std::exchange(released_surfaces_, {}); }

}  // namespace vl

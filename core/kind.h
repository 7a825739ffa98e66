// The base of every game entity kind. A kind writes its handlers against the
// Game, only those it needs, as plain member functions:
//
//   void create(Game&);                    creation (inside World::create)
//   void step(Game&);                      step phase
//   void end_step(Game&);                  end-step phase
//   using ContactWith = Soul;              + void contact(Game&, Soul&);  contact phase
//   void draw(const Game&, Canvas&) const;           draw phase (else it draws its image)
//   void draw_overlay(const Game&, Canvas&) const;   over-screen layer
//   void user(Game&, int n);               user handler
//   void removed(Game&);                   when it is removed
//   void fields(FieldVisitor&) const;      its own fields, for the trace and hash
//
// and names itself:   static constexpr KindInfo info{"bone"};
//
// A member named like a handler must have exactly that signature: a handler
// the dispatch below cannot call would otherwise compile and never run (a
// non-const draw, a step taking const Game&). The first creation of a kind
// checks this, and a mismatch fails to compile with the handler's name in
// the message and the kind in the instantiation that caused it.
#pragma once

#include <type_traits>

#include "core/game.h"
#include "runtime/canvas.h"
#include "runtime/entity.h"

namespace vl {

namespace kind_check {

// Whether P, the type of &D::name, is a member function of D (or of one of
// its bases) of exactly the function type Sig.
template <class P>
struct MemberFunction : std::false_type {};
template <class C, class F>
struct MemberFunction<F C::*> : std::is_function<F> {
    using Class = C;
    using Type = F;
};
template <class D, class Sig, class P>
consteval bool is_member_function() {
    if constexpr (MemberFunction<P>::value)
        return std::is_base_of_v<typename MemberFunction<P>::Class, D> &&
               std::is_same_v<typename MemberFunction<P>::Type, Sig>;
    else
        return false;
}

// For each handler name: whether D declares anything by that name (a
// function, an overload set, a template or a field: a probe member of the
// same name then becomes ambiguous), and whether &D::name is exactly Sig.
#define VL_KIND_HANDLER(name)                                                   \
    struct Probe_##name {                                                       \
        int name;                                                               \
    };                                                                          \
    template <class D>                                                          \
    struct WithProbe_##name : D, Probe_##name {};                               \
    template <class D>                                                          \
    constexpr bool names_##name = !requires { &WithProbe_##name<D>::name; };    \
    template <class D, class Sig>                                               \
    consteval bool name##_is() {                                                \
        if constexpr (requires { &D::name; })                                   \
            return is_member_function<D, Sig, decltype(&D::name)>();            \
        else                                                                    \
            return false;                                                       \
    }
VL_KIND_HANDLER(create)
VL_KIND_HANDLER(step)
VL_KIND_HANDLER(end_step)
VL_KIND_HANDLER(contact)
VL_KIND_HANDLER(draw)
VL_KIND_HANDLER(draw_overlay)
VL_KIND_HANDLER(user)
VL_KIND_HANDLER(fields)
VL_KIND_HANDLER(removed)
#undef VL_KIND_HANDLER

// Entity's own removed() (has the entity been removed?) is no handler; a
// kind declares the handler when &D::removed is anything else, or names an
// overload set.
template <class D>
consteval bool declares_removed() {
    if constexpr (requires { &D::removed; })
        return !std::is_same_v<decltype(&D::removed), bool (Entity::*)() const>;
    else
        return true;
}

}  // namespace kind_check

// `Base` is Entity, or a class derived from it that lower layers know the
// kind by (core/clocks.h).
template <class D, class Base = Entity>
class Kind : public EntityOf<D, Base> {
public:
    Kind() {
        using namespace kind_check;
        static_assert(!names_create<D> || create_is<D, void(Game&)>(),
                      "a kind's create handler must be: void create(Game&)");
        static_assert(!names_step<D> || step_is<D, void(Game&)>(), "a kind's step handler must be: void step(Game&)");
        static_assert(!names_end_step<D> || end_step_is<D, void(Game&)>(),
                      "a kind's end_step handler must be: void end_step(Game&)");
        if constexpr (requires { typename D::ContactWith; }) {
            static_assert(names_contact<D>, "a kind with a ContactWith needs: void contact(Game&, ContactWith&)");
            static_assert(contact_is<D, void(Game&, typename D::ContactWith&)>(),
                          "a kind's contact handler must be: void contact(Game&, ContactWith&)");
        } else {
            static_assert(!names_contact<D>, "a kind's contact handler needs: using ContactWith = <the kind it meets>;");
        }
        static_assert(!names_draw<D> || draw_is<D, void(const Game&, Canvas&) const>(),
                      "a kind's draw handler must be: void draw(const Game&, Canvas&) const");
        static_assert(!names_draw_overlay<D> || draw_overlay_is<D, void(const Game&, Canvas&) const>(),
                      "a kind's draw_overlay handler must be: void draw_overlay(const Game&, Canvas&) const");
        static_assert(!names_user<D> || user_is<D, void(Game&, int)>(),
                      "a kind's user handler must be: void user(Game&, int)");
        static_assert(!names_fields<D> || fields_is<D, void(FieldVisitor&) const>(),
                      "a kind's fields must be: void fields(FieldVisitor&) const");
        static_assert(!declares_removed<D>() || removed_is<D, void(Game&)>(),
                      "a kind's removed handler must be: void removed(Game&)");
    }

    void on_create(World& w) override {
        if constexpr (requires(D& d, Game& g) { d.create(g); }) self().create(game(w));
    }
    void on_step(World& w) override {
        if constexpr (requires(D& d, Game& g) { d.step(g); }) self().step(game(w));
    }
    void on_end_step(World& w) override {
        if constexpr (requires(D& d, Game& g) { d.end_step(g); }) self().end_step(game(w));
    }
    const KindInfo* contact_kind() const override {
        if constexpr (requires { typename D::ContactWith; }) return &D::ContactWith::info;
        else return nullptr;
    }
    void on_contact(World& w, Entity& other) override {
        if constexpr (requires { typename D::ContactWith; })
            self().contact(game(w), static_cast<typename D::ContactWith&>(other));
    }
    bool has_draw() const override { return requires(const D& d, const Game& g, Canvas& c) { d.draw(g, c); }; }
    void on_draw(const World& w, Canvas& c) const override {
        if constexpr (requires(const D& d, const Game& g, Canvas& cc) { d.draw(g, cc); })
            self().draw(static_cast<const Game&>(w), c);
    }
    bool has_draw_overlay() const override {
        return requires(const D& d, const Game& g, Canvas& c) { d.draw_overlay(g, c); };
    }
    void on_draw_overlay(const World& w, Canvas& c) const override {
        if constexpr (requires(const D& d, const Game& g, Canvas& cc) { d.draw_overlay(g, cc); })
            self().draw_overlay(static_cast<const Game&>(w), c);
    }
    void on_user(World& w, int n) override {
        if constexpr (requires(D& d, Game& g) { d.user(g, n); }) self().user(game(w), n);
    }
    void on_remove(World& w) override {
        if constexpr (requires(D& d, Game& g) { d.removed(g); }) self().removed(game(w));
    }
    void describe(FieldVisitor& v) const override {
        if constexpr (requires(const D& d) { d.fields(v); }) self().fields(v);
    }

protected:
    static Game& game(World& w) { return static_cast<Game&>(w); }

private:
    D& self() { return static_cast<D&>(*this); }
    const D& self() const { return static_cast<const D&>(*this); }
};

}  // namespace vl

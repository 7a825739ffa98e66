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
#pragma once

#include "core/game.h"
#include "runtime/canvas.h"
#include "runtime/entity.h"

namespace vl {

template <class D>
class Kind : public EntityOf<D> {
public:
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

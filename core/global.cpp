// Field listing of the shared record.
#include "core/global.h"

namespace vl {

// Hands each field of the shared record to the visitor under its own name, in declaration order,
// when Game::describe_state calls it; a field added to Global needs a line here too, since the
// defaulted comparison picks it up by itself but this list does not.
void Global::describe(FieldVisitor& v) const {
    // Goes out as the plain code: enemy turn 3 reads 5, player turn 3 reads 4.
    v.field("huihe", huihe);
    v.field("battle", battle);
    v.field("player", player);
    v.field("energy", energy);
    v.field("text_next", text_next);
    v.field("wait", wait);
    v.field("button", button);
    v.field("select", select);
    v.field("fig_select", fig_select);
    v.field("fight_1", fight_1);
    v.field("fight", fight);
    v.field("act", act);
    v.field("act_select", act_select);
    v.field("item", item);
    v.field("item_select", item_select);
    v.field("item_page", item_page);
    v.field("mec", mec);
    v.field("mec_select", mec_select);
    v.field("HP", HP);
    v.field("kr", kr);
    v.field("max_HP", max_HP);
    v.field("LV", LV);
    v.field("name", name);
    v.field("color", color);
    v.field("reduction", reduction);
    // The target rectangle only; Kuang eases toward it and lists its current width and height
    // itself.
    v.field("f_x", f_x);
    v.field("f_y", f_y);
    v.field("f_w", f_w);
    v.field("f_h", f_h);
    v.field("xrad", xrad);
    v.field("yrad", yrad);
    v.field("soul", soul);
    v.field("p_col", p_col);
    v.field("p_alp", p_alp);
    v.field("p_x", p_x);
    v.field("p_y", p_y);
    v.field("s_act", s_act);
    v.field("s_body", s_body);
    v.field("s_head", s_head);
    v.field("s_move", s_move);
    v.field("s_a", s_a);
    v.field("die", die);
}

}  // namespace vl

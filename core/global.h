// The shared record `global`: every field the battle's entities coordinate
// through, with its starting value. It is a member of the game state, never
// a global variable: a copied game carries its own record.
#pragma once

#include <string>
#include <vector>

#include "runtime/color.h"
#include "runtime/entity.h"

namespace vl {

struct Global {
    // --- Turn flow
    int huihe = -1;          // -1 intro, even player turns, odd 1..13 enemy turns, 15 ending
    int battle = 0;          // 0 menu side, 1 battle side
    int player = 1;          // 1 the player has the bar, 0 no menu, 2 target board up
    double energy = 100;     // hand-back request: only exactly 2 means anything
    int text_next = 0;       // speech lines dismissed in this turn (or in the credits)
    int wait = 0;            // Z/X debounce

    // --- Command bar and menus
    int button = 1;          // 1 FIGHT, 2 ACT, 3 ITEM, 4 MERCY, 0 none
    int select = 0;          // open menu, same numbering
    int fig_select = 0;      // FIGHT progress 0..4
    int fight_1 = 0;         // attack sequence 0, 1, 3, 4
    std::vector<std::string> fight;
    std::vector<std::string> act;
    int act_select = 0;
    std::vector<std::string> item;
    int item_select = 0;
    int item_page = 0;
    std::vector<std::string> mec;
    int mec_select = 0;

    // --- Health and status
    double HP = 120;
    double kr = 120;
    double max_HP = 120;
    double LV = 99;
    std::string name = "player";
    Rgb color = colors::white;
    int reduction = 0;       // 0 normal damage, 1 reduced

    // --- Battle box target
    double f_x = 320, f_y = 320;
    double f_w = 575, f_h = 128;
    double xrad = 0, yrad = 0;

    // --- Player heart
    int soul = 0;            // mode 0..6
    Rgb p_col = colors::red;
    double p_alp = 1;
    double p_x = 0, p_y = 0;

    // --- Boss figure
    int s_act = 0;           // face frame
    int s_body = 0;          // body frame
    int s_head = 0;          // gesture request
    int s_move = 0;          // dodge state
    double s_a = 1;          // boss opacity

    // --- Game over
    int die = 0;

    // Every field, under its own name, for the trace and the state hash.
    void describe(FieldVisitor& v) const;

    bool operator==(const Global&) const = default;
};

}  // namespace vl

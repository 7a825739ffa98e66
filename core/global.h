// The shared record `global`: every field the battle's entities coordinate
// through, with its starting value. It is a member of the game state, never
// a global variable: a copied game carries its own record.
#pragma once

#include <string>
#include <vector>

#include "runtime/color.h"
#include "runtime/entity.h"

namespace vl {

// The values of the record's state codes. The fields stay plain numbers,
// written to the trace as such; these are their names.

// global.huihe: the intro, enemy turn n (1 to 7), player turn n (1 to 8,
// the one after enemy turn n - 1) and the ending.
inline constexpr int kIntroTurn = -1;
constexpr int enemy_huihe(int n) { return 2 * n - 1; }
constexpr int player_huihe(int n) { return 2 * n - 2; }
inline constexpr int kEndingTurn = 15;

// global.battle: the menu side (the heart on the bar) or the battle side.
inline constexpr int kMenuSide = 0, kBattleSide = 1;

// global.player: nothing to choose, the player on the command bar, the
// FIGHT target board up.
inline constexpr int kPlayerWaits = 0, kPlayerOnBar = 1, kPlayerTargeting = 2;

// global.button (the highlight) and global.select (the open menu) count the
// buttons along the bar; 0 is none.
inline constexpr int kNoButton = 0, kFightButton = 1, kActButton = 2, kItemButton = 3, kMercyButton = 4;

// global.soul: the heart's mode.
inline constexpr int kSoulNone = 0;   // follows menu targets, or stands still
inline constexpr int kSoulFree = 1;    // arrow keys in four directions
inline constexpr int kSoulDown = 2;    // gravity down, jump with up
inline constexpr int kSoulUp = 3;      // gravity up, jump with down
inline constexpr int kSoulLeft = 4;    // gravity left, jump with right
inline constexpr int kSoulRight = 5;   // gravity right, jump with left
inline constexpr int kSoulFall = 6;    // sinks, left and right move it

// global.s_head: the boss's gesture, each slamming one gravity mode.
inline constexpr int kGestureNone = 0;
inline constexpr int kGestureArmsUp = 1;    // slams kSoulUp upward
inline constexpr int kGestureSweep = 2;     // slams kSoulRight to the right
inline constexpr int kGestureArmsDown = 3;  // slams kSoulDown downward

// global.s_move: the boss's dodge.
inline constexpr int kDodgeIdle = 0, kDodging = 1, kDodgeDone = 2;

struct Global {
    // --- Turn flow
    int huihe = kIntroTurn;
    int battle = kMenuSide;
    int player = kPlayerOnBar;
    double energy = 100;     // hand-back request: only exactly 2 means anything
    int text_next = 0;       // speech lines dismissed in this turn (or in the credits)
    int wait = 0;            // Z/X debounce

    // --- Command bar and menus
    int button = kFightButton;
    int select = kNoButton;  // the open menu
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
    int soul = kSoulNone;
    Rgb p_col = colors::red;
    double p_alp = 1;
    double p_x = 0, p_y = 0;

    // --- Boss figure
    int s_act = 0;           // face frame
    int s_body = 0;          // body frame
    int s_head = kGestureNone;  // gesture request
    int s_move = kDodgeIdle;
    double s_a = 1;          // boss opacity

    // --- Game over
    int die = 0;

    // Every field, under its own name, for the trace and the state hash.
    void describe(FieldVisitor& v) const;

    bool operator==(const Global&) const = default;
};

}  // namespace vl

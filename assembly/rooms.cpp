// The four rooms and the entities each holds beyond those the code creates.
// The game starts in the first, `title`, and every restart returns there.
#include "assembly/rooms.h"

#include "assembly/creat.h"
#include "boss/eye.h"
#include "boss/face.h"
#include "screens/android_mobilekey.h"
#include "screens/bt_start.h"
#include "screens/die.h"
#include "screens/die_soul.h"
#include "screens/jb_start.h"
#include "screens/zx.h"

namespace vl {

std::shared_ptr<const RoomTable> make_rooms() {
    auto rooms = std::make_shared<RoomTable>();
    // The touch overlay comes first in every room where keys are pressed: its
    // synthetic presses must happen before any other step reads the keys.
    rooms->add("title")
        .add<AndroidMobilekey>(0, 0, 0)
        .add<JbStart>(320, 240, 12)
        .add<BtStart>(320, 200, 11);
    // The two faint decorations stand behind the boss and in front of the
    // background; `face` rests where the boss's face rests, so a dodge
    // leaves its echo in place.
    rooms->add("fight1")
        .add<AndroidMobilekey>(0, 0, 0)
        .add<Eye>(320, 100, 5)
        .add<Face>(320, 80, 5)
        .add<Creat>(0, 0, 0);
    rooms->add("gameover")
        .add<AndroidMobilekey>(0, 0, 0)
        .add<Die>(320, 240, 0)
        .add<DieSoul>(0, 0, -10);
    rooms->add("over")
        .add<AndroidMobilekey>(0, 0, 0)
        .add<Zx>(0, 0, 0);
    return rooms;
}

}  // namespace vl

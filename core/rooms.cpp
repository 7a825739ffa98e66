// The four rooms and the entities each holds beyond those the code creates.
// The game starts in the first, `title`, and every restart returns there.
#include "core/game.h"

namespace vl {

std::shared_ptr<const RoomTable> make_rooms() {
    auto rooms = std::make_shared<RoomTable>();
    rooms->add("title");
    rooms->add("fight1");
    rooms->add("gameover");
    rooms->add("over");
    return rooms;
}

}  // namespace vl

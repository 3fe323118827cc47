/*
 * Gives the abstract notification area its one out-of-line member, the default destructor.
 */
#include "shell/notification_area.h"

namespace shell {

NotificationArea::~NotificationArea() = default;

} // namespace shell

/*
 * The abstract media controls' destructor, defined out of line.
 */
#include "shell/media_controls.h"

namespace shell {

MediaControls::~MediaControls() = default;

} // namespace shell

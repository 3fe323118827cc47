#include "app/runtime/ansi_codec.h"

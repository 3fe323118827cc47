#include "app/runtime/window_ops.h"

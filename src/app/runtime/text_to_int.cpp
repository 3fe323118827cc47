#include "app/runtime/text_to_int.h"

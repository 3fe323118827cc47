#include "app/runtime/prompts.h"

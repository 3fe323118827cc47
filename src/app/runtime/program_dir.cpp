#include "app/runtime/program_dir.h"

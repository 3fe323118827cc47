#include "app/runtime/ini_file.h"

#include "app/runtime/file_dialog.h"

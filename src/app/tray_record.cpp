/*
 * Makes and frees the notification-icon record, whose three text buffers are unique_ptr members
 * sized by the record's constants.
 */
#include "app/tray_record.h"

namespace app {

std::unique_ptr<托盘图标记录> 新建托盘图标记录()
{
    auto record = std::make_unique<托盘图标记录>();
    // make_unique<char[]> value-initialises the array, so each buffer starts zero-filled.
    record->szTip = std::make_unique<char[]>(托盘图标记录::kTipBytes);
    record->szInfo = std::make_unique<char[]>(托盘图标记录::kInfoBytes);
    record->szInfoTitle = std::make_unique<char[]>(托盘图标记录::kInfoTitleBytes);
    return record;
}

void 释放托盘图标记录(std::unique_ptr<托盘图标记录> &record)
{
    if (!record)
        return;
    record->szTip.reset();
    record->szInfo.reset();
    record->szInfoTitle.reset();
    record.reset();
}

} // namespace app

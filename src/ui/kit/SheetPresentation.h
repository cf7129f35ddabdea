#pragma once

#include <QObject>

namespace vr {

// Opens a sheet (a window-modal dialog that announces isPresentedChanged(bool)) and
// has it delete itself once it is no longer presented, so it never depends on the
// widget that opened it living on. Returns the sheet.
template<class Sheet>
Sheet *presentSheet(Sheet *sheet)
{
    QObject::connect(sheet, &Sheet::isPresentedChanged, sheet, [sheet](bool presented) {
        if (!presented)
            sheet->deleteLater();
    });
    sheet->open();
    return sheet;
}

} // namespace vr

// The rows as the window starts them ("FFFFFFFF", "Включение", "1"), for tests that stand in
// for the window's controls with plain rows.
#pragma once

#include "TableRows.h"

inline rc::TableRows startRows()
{
    rc::Table table;
    table.fill({U"FFFFFFFF", 0, 0});
    return rc::TableRows(table);
}

// How the person's texts number an output: two digits, as the rows are labelled ("05").
#pragma once

#include <QString>

inline QString outputNumber(int output)
{
    return QStringLiteral("%1").arg(output, 2, 10, QLatin1Char('0'));
}

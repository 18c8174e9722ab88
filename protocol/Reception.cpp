#include "Reception.h"

namespace rc {

ReceiveResult receivePiece(Bytes& accumulator, const Bytes& piece, RowAccess& rows)
{
    ReceiveResult result;
    accumulator += piece;

    if (isSettingsReply(accumulator)) {
        applySettingsReply(accumulator, rows);
        accumulator.clear();
        result.replyApplied = true;
    }

    if (isCodeNotice(accumulator)) {
        result.noticeTaken = true;
        result.noticeText = noticeCode(accumulator);
        for (int n = 1; n <= OutputCount; ++n) {
            if (rows.codeHasFocus(n)) {
                rows.setCodeText(n, result.noticeText);
                result.noticeOutput = n;
            }
        }
        accumulator.clear();
    }
    return result;
}

} // namespace rc

#include "Reception.h"

namespace rc {

ReceiveResult receivePiece(Bytes& accumulator, const Bytes& piece, RowAccess& rows, ReplyUse use)
{
    ReceiveResult result;
    accumulator += piece;

    if (isSettingsReply(accumulator)) {
        if (use == ReplyUse::Hold) {
            result.reply = accumulator;
            result.replyHeld = true;
        } else {
            applySettingsReply(accumulator, rows);
            result.replyApplied = true;
        }
        accumulator.clear();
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

Gathered gatherPiece(Bytes& accumulator, const Bytes& piece)
{
    Gathered gathered;
    accumulator += piece;
    if (isSettingsReply(accumulator)) {
        gathered.reply = accumulator;
        accumulator.clear();
    }
    if (isCodeNotice(accumulator)) {
        gathered.notice = noticeCode(accumulator);
        accumulator.clear();
    }
    if (accumulator.size() > FrameLength)
        accumulator.clear();
    return gathered;
}

} // namespace rc

/*
 * Received pieces are assembled into whole frames in an accumulator the caller owns and must pass
 * again with every piece of the same stream. completePiece appends the piece and recognises a
 * settings reply or a code notice only when the whole accumulator matches one. receivePiece then
 * applies or holds the reply and hands the notice to takeNotice. gatherPiece adds a length cap for
 * callers that have no other way to empty the accumulator.
 */
#include "Reception.h"

#include <utility>

namespace rc {

Gathered completePiece(Bytes& accumulator, const Bytes& piece)
{
    Gathered completed;
    accumulator += piece;
    if (isSettingsReply(accumulator)) {
        completed.reply = accumulator;
        accumulator.clear();
    }
    // This runs on the accumulator as the reply test left it, so after a reply has emptied it this
    // test fails: one piece never yields both.
    if (isCodeNotice(accumulator)) {
        completed.notice = noticeCode(accumulator);
        accumulator.clear();
    }
    return completed;
}

int takeNotice(const CodeText& notice, RowAccess& rows)
{
    int output = 0;
    // Every field that reports the focus gets the text, and the number returned is the last of
    // them.
    for (int n = 1; n <= OutputCount; ++n) {
        if (rows.codeHasFocus(n)) {
            rows.setCodeText(n, notice);
            output = n;
        }
    }
    return output;
}

ReceiveResult receivePiece(Bytes& accumulator, const Bytes& piece, RowAccess& rows, ReplyUse use)
{
    ReceiveResult result;
    Gathered completed = completePiece(accumulator, piece);
    if (completed.reply) {
        if (use == ReplyUse::Hold) {
            result.reply = std::move(*completed.reply);
            result.replyHeld = true;
        } else {
            applySettingsReply(*completed.reply, rows);
            result.replyApplied = true;
        }
    }
    if (completed.notice) {
        result.noticeTaken = true;
        result.noticeText = std::move(*completed.notice);
        result.noticeOutput = takeNotice(result.noticeText, rows);
    }
    return result;
}

Gathered gatherPiece(Bytes& accumulator, const Bytes& piece)
{
    Gathered gathered = completePiece(accumulator, piece);
    // The check comes after completePiece, so a 49-byte reply is taken first. For example, 40 held
    // bytes plus a 20-byte piece make 60, which is no frame, and they are dropped.
    if (accumulator.size() > FrameLength)
        accumulator.clear();
    return gathered;
}

} // namespace rc

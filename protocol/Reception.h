// Assembly of received pieces into frames.
#pragma once

#include "Frames.h"

#include <optional>

namespace rc {

// What becomes of a settings reply that completes the accumulator.
enum class ReplyUse
{
    Apply, // written into the rows
    Hold,  // handed back untouched, for a comparison with the rows; the rows stay as they are
};

struct ReceiveResult
{
    bool replyApplied = false; // a settings reply filled the rows
    bool replyHeld = false;    // a settings reply was handed back in `reply` instead
    Bytes reply;               // the held reply's 49 bytes
    bool noticeTaken = false;  // a code notice was recognised (and the accumulator emptied)
    CodeText noticeText;       // its full-form code text
    int noticeOutput = 0;      // the code field (1 to 12) that received it, 0 for none
};

// What a piece completed: a settings reply or a code notice, or neither.
struct Gathered
{
    std::optional<Bytes> reply;
    std::optional<CodeText> notice;
};

// Appends a piece to the accumulator. A settings reply that completes it is handed back and the
// accumulator emptied; then, independently, a code notice that completes it, likewise. Anything
// else stays to grow with the next piece: recognition is by exact length and first byte only.
Gathered completePiece(Bytes& accumulator, const Bytes& piece);

// A code notice's text goes into the code field that has the focus: its number, 0 for none.
int takeNotice(const CodeText& notice, RowAccess& rows);

// Appends a piece to the accumulator. A settings reply that completes it is applied to the rows
// (or held, as `use` says) and emptied; then, independently, a code notice that completes it
// goes into the focused code field, if any, and is emptied. Anything else stays to grow with the
// next piece: recognition is by exact length and first byte only.
ReceiveResult receivePiece(Bytes& accumulator, const Bytes& piece, RowAccess& rows,
                           ReplyUse use = ReplyUse::Apply);

// The console program's accumulator, where no request may come to empty it: completePiece, and
// an accumulator grown longer than a reply,
// which nothing can complete any more, is emptied too, so a far end that floods bytes with no
// pause is not kept in memory.
Gathered gatherPiece(Bytes& accumulator, const Bytes& piece);

} // namespace rc

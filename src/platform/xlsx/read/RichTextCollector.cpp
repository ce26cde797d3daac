/*
 * Decodes the _xHHHH_ escapes of the gathered text only when the text is asked for, not as each
 * piece arrives.
 */
#include "platform/xlsx/read/RichTextCollector.h"

#include "platform/xlsx/read/XStringEscapes.h"

std::string RichTextCollector::Text() const {
    return DecodeXString(text_);
}

void RichTextCollector::AppendTextTo(std::string& out) const {
    AppendDecodedXString(text_, out);
}

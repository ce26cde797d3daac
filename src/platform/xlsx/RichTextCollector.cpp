/*
 * Text returns the gathered text with its escapes decoded by DecodeXString.
 */
#include "platform/xlsx/RichTextCollector.h"

#include "platform/xlsx/XStringEscapes.h"

std::string RichTextCollector::Text() const {
    return DecodeXString(text_);
}

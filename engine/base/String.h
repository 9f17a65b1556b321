#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

/// A reference-counted text; also the leaf of a property list (numbers and booleans are kept as text).
class String : public Ref {
public:
    /// A new string holding `text`, autoreleased.
    static String* create(std::string text);
    /// A new string formatted with printf rules, autoreleased.
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const std::string& getString() const { return text_; }
    const char* getCString() const { return text_.c_str(); }
    std::size_t length() const { return text_.size(); }

    /// The text read as a decimal integer (leading blanks skipped, 0 when it is not a number;
    /// a real such as "2.7" gives 2).
    int intValue() const;
    /// The text read as a decimal number (0 when it is not a number).
    float floatValue() const;
    double doubleValue() const;
    /// "true", "yes" or a non-zero number read as true.
    bool boolValue() const;
    /// Whether the whole text is a decimal number (surrounding blanks allowed).
    bool isNumber() const;

    String() = default;
    explicit String(std::string text) : text_(std::move(text)) {}

private:
    std::string text_;
};

} // namespace engine

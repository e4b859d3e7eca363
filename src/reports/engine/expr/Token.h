#pragma once

#include <QString>

namespace zep3::reports {

// One token of an expression or of a template script. Multi-character
// operators (<=, >=, <>, :=) are left to the parser, which joins adjacent
// characters: '<' also opens a reference like <varRok>.
struct Token {
    enum class Kind {
        End,
        Number,      // 12, 3.5
        String,      // 'text' ('' inside stands for one quote)
        QuotedName,  // "field" after an alias
        Identifier,  // letters (Polish too), digits, '_' and a trailing '#'
        Symbol       // one character: + - * / = < > ( ) , . : ; [ ]
    };

    Kind kind = Kind::End;
    QString text;      // identifier, string contents or the symbol
    double number = 0;
    bool integral = false;
    int offset = 0;    // where the token starts in the source
    int length = 0;

    bool isSymbol(QChar c) const { return kind == Kind::Symbol && text.size() == 1 && text[0] == c; }
    bool isKeyword(const char* word) const
    {
        return kind == Kind::Identifier && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
};

} // namespace zep3::reports

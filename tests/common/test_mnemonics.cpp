/*
 * Checks how keyboard letters are given to a list of captions by placing an ampersand, and how the
 * letter is read back from a marked caption. Each case passes the captions together with the
 * letters already in use.
 */
#include "common/Mnemonics.h"

#include <gtest/gtest.h>

namespace {

// Letters chosen for a window's captions: word initials first, every letter
// once, marked captions kept, Polish letters never chosen.
TEST(MnemonicsTest, AssignsEachLetterOnce)
{
    const struct {
        const char* name;
        QStringList texts;
        QString taken;
        QStringList expected;
    } cases[] = {
        {"initials first", {"Zaloguj", "Zamknij"}, {}, {"&Zaloguj", "Z&amknij"}},
        {"a later initial is not stolen by an earlier text's inner letter",
         {"Prowadzący", "Przedmiot", "Raporty", "Zmiana hasła"}, {},
         {"&Prowadzący", "Prz&edmiot", "&Raporty", "&Zmiana hasła"}},
        {"another word's initial", {"Usuń", "Usuń osobę"}, {}, {"&Usuń", "Usuń &osobę"}},
        {"letters taken by the tab captions", {"Zapisz"}, QStringLiteral("za"), {"Za&pisz"}},
        {"marked captions keep their letter and take it", {"Dodaj", "&Dalej"}, {}, {"D&odaj", "&Dalej"}},
        {"no ASCII letter: no key; Polish letters are skipped", {"Ćwiczenia", "ąę", "Ć"}, QStringLiteral("c"),
         {"Ć&wiczenia", "ąę", "Ć"}},
        {"letters run out", {"ab", "ba", "a"}, {}, {"&ab", "&ba", "a"}},
        {"a caption showing an ampersand is left as it is", {"A && B"}, {}, {"A && B"}},
        {"digits count", {"Po 21"}, QStringLiteral("p"), {"Po &21"}},
    };
    // The table is const, so every case works on its own copy of the taken letters and none of
    // them carry over to the next.
    for (const auto& c : cases) {
        QString taken = c.taken;
        // Joining each list into one string lets a failure print both lists whole. In the first
        // case Zaloguj gets Z, so Zamknij has to move on to its second letter.
        EXPECT_EQ(Mnemonics::assign(c.texts, taken).join(u'|').toStdString(), c.expected.join(u'|').toStdString())
            << c.name;
    }
}

TEST(MnemonicsTest, LetterOfAMarkedText)
{
    EXPECT_EQ(Mnemonics::letterOf(QStringLiteral("Za&mknij")), QChar(u'm'));
    // The letter comes back in lower case, so &Zapisz and &zapisz would claim the same key.
    EXPECT_EQ(Mnemonics::letterOf(QStringLiteral("&Zapisz")), QChar(u'z'));
    // A doubled ampersand is a literal sign and a final one has no letter after it, so both give a
    // null character.
    EXPECT_TRUE(Mnemonics::letterOf(QStringLiteral("A && B")).isNull());
    EXPECT_TRUE(Mnemonics::letterOf(QStringLiteral("Zapisz&")).isNull());
}

} // namespace

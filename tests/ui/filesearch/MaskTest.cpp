// Name masks and extension lists: the rewritten expression texts, the
// answers of one table of masks and names, the hostile masks that make a
// backtracking matcher give up, and the matcher held equal to the compiled
// expression on random short masks and names.
#include <gtest/gtest.h>

#include "engine/model/FileProperties.h"
#include "tests/ui/filesearch/SearchTestSupport.h"
#include "ui/filesearch/FileNameMask.h"

#include <boost/regex.hpp>

#include <random>
#include <string>

namespace {

// Any run of name characters: the class leaves out "/", ":", the quote, the angle brackets, "|"
// and the two escaped characters, so a wildcard never crosses into them. An unanchored end of a
// mask becomes this run too.
const std::wstring kRun = L"[^/\\x2A\\x3F:\"<>|]*";
// Exactly one name character. A leading "?" becomes this, so it demands one character where kRun
// would allow none.
const std::wstring kOne = L"[^/\\x2A\\x3F:\"<>|]{1}";

TEST(MaskTest, MasksBecomeTheExpressionsOfTheWorkedExamples)
{
    // Without whole word, a plain mask gets a run on each side, so "abc" is found anywhere in a
    // name.
    EXPECT_EQ(FileNameMask(L"abc", false, false, 1).GetExpressionText(), kRun + L"abc" + kRun);
    // The "*" gives the only leading run and nothing follows ".jpg", so the name must end there;
    // the table's "a.jpg.txt" case shows this.
    EXPECT_EQ(FileNameMask(L"*.jpg", false, false, 1).GetExpressionText(), kRun + L"\\x2ejpg");
    // The leading "?" takes the place of the leading run, so exactly one character comes before
    // "abc".
    EXPECT_EQ(FileNameMask(L"?abc", false, false, 1).GetExpressionText(), kOne + L"abc" + kRun);
    // The mask text gains a "*" on each side even though the "?" is kept.
    EXPECT_EQ(FileNameMask(L"photo?", false, false, 1).GetMaskText(), L"*photo?*");
    // The expression has no "?" to show: the trailing "?" folds into the trailing run under ending
    // 1.
    EXPECT_EQ(FileNameMask(L"photo?", false, false, 1).GetExpressionText(), kRun + L"photo" + kRun);
    EXPECT_EQ(FileNameMask(L"", false, false, 1).GetMaskText(), L"**");
    // With whole word no runs are added and every special is escaped, so the name must equal the
    // mask.
    EXPECT_EQ(FileNameMask(L"a+b(1)", false, true, 1).GetExpressionText(), L"a\\x2Bb\\x281\\x29");
    EXPECT_EQ(FileNameMask(L"[x]{y}|^$-", true, true, 1).GetExpressionText(),
              L"\\x5Bx\\x5D\\x7By\\x7D\\x7C\\x5E\\x24\\x2D");
    // Each piece of the list is a parenthesised alternative anchored by "$"; "*.jpg" yields two
    // runs, the piece's own prefix and the one from its "*".
    EXPECT_EQ(ExtensionPattern(L"*.jpg;*.jpeg").GetExpressionText(),
              L"(" + kRun + kRun + L"\\x2ejpg$)|(" + kRun + kRun + L"\\x2ejpeg$)");
    EXPECT_EQ(ExtensionPattern(L".jpg").GetListText(), L"\\x2ejpg");
    // An empty list has "*" as its list text.
    EXPECT_EQ(ExtensionPattern(L"").GetListText(), L"*");
    // Registry extensions are data: their specials are escaped too.
    EXPECT_EQ(ExtensionPattern(L".c++").GetExpressionText(), L"(" + kRun + L"\\x2ec\\x2B\\x2B$)");
}

// The first four fields are the FileNameMask constructor's arguments; name and matches give the
// name tried and the answer expected.
struct MaskCase {
    const wchar_t* mask;
    bool caseSensitive;
    bool wholeWord;
    // Either 1 or 2. It picks how a trailing "?" ends: under 2 "*.jp?" takes "a.jpg" but not
    // "a.jpeg", and without a "." the "?" still ends as "*".
    int ending;
    const wchar_t* name;
    bool matches;
};

TEST(MaskTest, OneTableOfMasksAndNames)
{
    const MaskCase cases[] = {
        // The worked examples.
        {L"abc", false, false, 1, L"xxABCyy", true},
        {L"abc", false, false, 1, L"ab", false},
        {L"*.jpg", false, false, 1, L"IMG_0001.JPG", true},
        {L"*.jpg", false, false, 1, L"a.jpg.txt", false},
        {L"?abc", false, false, 1, L"xabcdef", true},
        {L"?abc", false, false, 1, L"abc", false},
        {L"abc", false, true, 1, L"abc", true},
        {L"abc", false, true, 1, L"xabc", false},
        {L"photo?", false, false, 1, L"myphoto.jpg", true},
        // Both ending rules.
        {L"*.jp?", false, false, 1, L"a.jpeg", true},
        {L"*.jp?", false, false, 2, L"a.jpg", true},
        {L"*.jp?", false, false, 2, L"a.jpeg", false},
        {L"*a?", false, false, 2, L"xab", true},  // no ".": the "?" ends as "*"
        {L"*a?", false, false, 2, L"xabcd", true},
        // Case.
        {L"ABC", true, true, 1, L"abc", false},
        {L"ABC", false, true, 1, L"abc", true},
        {L"*.JPG", true, false, 1, L"a.JPG", true},
        {L"*.JPG", true, false, 1, L"a.jpg", false},
        // Specials stand for themselves.
        {L"a+b(1)", false, true, 1, L"a+b(1)", true},
        {L"a+b(1)", false, true, 1, L"aab1", false},
        {L"[1]", false, false, 1, L"x[1]y", true},
        {L"a.b", false, true, 1, L"axb", false},
        // Wildcards take any name character, never ":" and the like.
        {L"*", false, false, 1, L"name with spaces.jpg", true},
        {L"*", false, false, 1, L"", true},
        {L"*", false, false, 1, L"a:b", false},
        {L"a?b", false, true, 1, L"a:b", false},
        {L"a?b", false, true, 1, L"a b", true},
        {L"", false, false, 1, L"anything", true},
        // Hostile masks: right answers either way.
        {L"*a*a*a*a*a*a*b", false, false, 1, L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {L"*a*a*a*a*a*a*b", false, false, 1, L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", true},
    };
    for (const MaskCase& c : cases) {
        FileNameMask mask(c.mask, c.caseSensitive, c.wholeWord, c.ending);
        // One failing case names its mask, name and all three settings, so the table row can be
        // found.
        EXPECT_EQ(mask.Matches(c.name), c.matches)
            << "mask '" << searchtest::Narrow(c.mask) << "' name '" << searchtest::Narrow(c.name) << "' case "
            << c.caseSensitive << " whole " << c.wholeWord << " ending " << c.ending;
    }

    const struct {
        const wchar_t* list;
        const wchar_t* name;
        bool matches;
    } lists[] = {
        {L".jpg;.jpeg;.jpe", L"A.JPEG", true},
        {L".jpg;.jpeg;.jpe", L"a.png", false},
        {L".jpg;.jpeg;.jpe", L"a.jpg.png", false},
        {L"a;;b", L"anything.png", true},  // the empty middle piece
        {L";", L"x", true},
        {L"", L"x", true},
        {L".c++", L"a.c++", true},
        {L".c++", L"a.c", false},
        {L".c++", L"a.cc", false},
        {L".(", L"a.(", true},  // compiles: it does not match everything
        {L".(", L"a.b", false},
        {L".jp?g", L"a.jpg", true},  // "?" keeps its meaning in a list
        {L".jp?g", L"a.jpeg", false},
        {L".jpg", L"a:b.jpg", false},
    };
    // An extension list has no case or ending settings, so one row holds only the list, the name
    // and the answer.
    for (const auto& l : lists)
        EXPECT_EQ(ExtensionPattern(l.list).Matches(l.name), l.matches)
            << "list '" << searchtest::Narrow(l.list) << "' name '" << searchtest::Narrow(l.name) << "'";
}

TEST(MaskTest, HostileMasksOnLongNamesAnswerRight)
{
    // 128 times "*a" then "*b": 257 characters.
    std::wstring mask;
    for (int i = 0; i < 128; ++i) mask += L"*a";
    mask += L"*b";
    // 255 letters and no "b", so the final "b" of the mask can never be met.
    const std::wstring miss(255, L'a');
    // 254 "a" before "b" covers the 128 "a" the mask asks for, so it matches.
    const std::wstring hit = std::wstring(254, L'a') + L"b";
    // Only 100 "a", fewer than the mask's 128, so there is no match even though the name ends in
    // "b".
    const std::wstring tooFewA = std::wstring(100, L'a') + L"b";
    for (bool caseSensitive : {false, true}) {
        FileNameMask m(mask, caseSensitive, false, 2);
        EXPECT_FALSE(m.Matches(miss));
        EXPECT_TRUE(m.Matches(hit));
        EXPECT_FALSE(m.Matches(tooFewA));
    }
    std::wstring list;
    for (int i = 0; i < 100; ++i) list += L"*a";
    // Two pieces: the long "*a...b" one and ".x", so the miss with ".x" added matches through the
    // second piece alone.
    list += L"b;.x";
    ExtensionPattern p(list);
    EXPECT_FALSE(p.Matches(miss));
    EXPECT_TRUE(p.Matches(hit));
    EXPECT_TRUE(p.Matches(miss + L".x"));
}

TEST(MaskTest, NamesComeFromValidPropertiesOnly)
{
    FileNameMask all(L"*", false, false, 1);
    CMyFileProperties::Values v;
    wcscpy(v.name, L"a.jpg");
    v.nameLength = 5;
    v.validMask = kValidName;
    CMyFileProperties named(v);
    // A name counts only when kValidName is set in validMask.
    EXPECT_TRUE(NameMatches(&named, all));
    v.validMask = kValidSize;
    CMyFileProperties unnamed(v);
    // The name bytes are still filled in, but kValidName is no longer set, so they are ignored.
    EXPECT_FALSE(NameMatches(&unnamed, all));
    searchtest::NamelessProperties nameless;
    EXPECT_FALSE(NameMatches(&nameless, all));
    // The empty list matches every name, yet a node without a name still fails.
    EXPECT_FALSE(NameMatches(&nameless, ExtensionPattern(L"")));
    EXPECT_FALSE(NameMatches(nullptr, all));
}

// The answer of the compiled expression itself; an expression that does not
// compile matches everything.
bool ExpressionMatches(const std::wstring& expression, bool caseSensitive, const std::wstring& name)
{
    boost::wregex e;
    try {
        e.assign(expression, caseSensitive ? boost::regex::perl : boost::regex::perl | boost::regex::icase);
    } catch (...) {
        // An expression that does not compile matches everything, as the matcher is held to.
        return true;
    }
    try {
        // regex_match must cover the whole name, and the mask expressions spell out their runs for
        // that reason.
        return boost::regex_match(name, e);
    } catch (...) {
        // A match that throws, for example on too much backtracking, counts as a miss.
        return false;
    }
}

TEST(MaskTest, TheMatcherAnswersAsTheExpressionOnRandomMasksAndNames)
{
    searchtest::UseUserLocale();
    // Both alphabets hold a non-ASCII letter in both cases, so case folding beyond ASCII is
    // compared too.
    const std::wstring maskChars = L"ab.*?*?[(+-:; B\u00e9\u00c9";
    const std::wstring nameChars = L"abAB.:( +-;\n\u00e9\u00c9";
    // A fixed seed lets every run draw the same masks and names, so a failure can be repeated.
    std::mt19937 random(20261213);
    auto text = [&](const std::wstring& alphabet, size_t maxLength) {
        // The length is drawn from 0 to maxLength inclusive, so empty masks and names occur.
        std::wstring s(random() % (maxLength + 1), L' ');
        for (wchar_t& c : s) c = alphabet[random() % alphabet.size()];
        return s;
    };
    int compared = 0, matched = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::wstring maskText = text(maskChars, 7);
        const bool caseSensitive = random() % 2, wholeWord = random() % 2;
        const int ending = 1 + random() % 2;
        FileNameMask mask(maskText, caseSensitive, wholeWord, ending);
        // The same text is read as an extension list, so list pieces, empty pieces and ";" get
        // exercised as well.
        ExtensionPattern list(maskText);
        for (int n = 0; n < 8; ++n) {
            const std::wstring name = text(nameChars, 8);
            // The answer expected is the mask's own expression run by the library.
            const bool expected = ExpressionMatches(mask.GetExpressionText(), caseSensitive, name);
            ASSERT_EQ(mask.Matches(name), expected)
                << "mask '" << searchtest::Narrow(maskText) << "' name '" << searchtest::Narrow(name) << "' case "
                << caseSensitive << " whole " << wholeWord << " ending " << ending;
            // A list without any piece has no expression and matches every name.
            const std::wstring& listExpression = list.GetExpressionText();
            // A list is matched without case sensitivity, so its expression is compiled that way
            // here.
            ASSERT_EQ(list.Matches(name), listExpression.empty() || ExpressionMatches(listExpression, false, name))
                << "list '" << searchtest::Narrow(maskText) << "' name '" << searchtest::Narrow(name) << "'";
            ++compared;
            matched += expected;
        }
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(matched, compared / 20);
    // With 3000 rounds of 8 names, 24000 comparisons, the matches must fall between 1200 and
    // 22800.
    EXPECT_LT(matched, compared - compared / 20);
}

}  // namespace

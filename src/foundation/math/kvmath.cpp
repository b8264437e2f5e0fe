/*
 * Evaluates arithmetic given as text, and offers small numeric and rectangle helpers. For an
 * expression, toExp strips blanks, tokenize_ checks the syntax and folds signs into the numbers,
 * toRPN reorders the tokens by priority, and evalRPN computes the value on a stack. A failure at
 * one step ends the chain and is reported through the optional ok flag, with an empty or zero
 * result. The other helpers keep no state and work on their arguments alone.
 */
#include "foundation/math/kvmath.h"

#include <cfloat>
#include <cmath>

namespace {

bool fail(bool* ok)
{
    if (ok)
        *ok = false;
    return false;
}

void succeed(bool* ok)
{
    if (ok)
        *ok = true;
}

} // namespace

// Blanks vanish even between digits, so "1 2" becomes "12". Blank text succeeds here with an empty
// result, and eval fails later because evalRPN finds no value.
QString KvMath::toExp(const QString& text, bool* ok)
{
    static const QString kept = QStringLiteral("0123456789.+-*/()");
    static const QString blank = QStringLiteral("\t\r\n ");
    QString out;
    for (QChar c : text) {
        if (kept.contains(c))
            out.append(c);
        else if (!blank.contains(c)) {
            fail(ok);
            return QString();
        }
    }
    succeed(ok);
    return out;
}

// Digits in number, or afterClose, mean an operand has just ended, so plus and minus are operators
// there; elsewhere they are signs. "2*-3" thus gives 2, * and -3.
bool KvMath::tokenize_(const QString& exp, QList<Token>& tokens)
{
    QString number;
    int point = -1;
    bool negative = false;
    bool signSeen = false;
    bool afterClose = false;
    int depth = 0;

    // Digits are gathered without the point, whose index is kept apart: "12.5" is held as "125"
    // with point 2. The resets ready the state for the next operand.
    auto finishNumber = [&] {
        QString digits = number;
        if (point >= 0)
            digits.insert(point, QLatin1Char('.'));
        if (negative)
            digits.prepend(QLatin1Char('-'));
        Token t;
        t.kind = Token::Number;
        t.number = digits.toDouble();
        tokens.append(t);
        number.clear();
        point = -1;
        negative = false;
        signSeen = false;
    };
    auto symbol = [](int kind, int priority, char c) {
        Token t;
        t.kind = kind;
        t.priority = priority;
        t.symbol = c;
        return t;
    };

    for (QChar qc : exp) {
        const char c = static_cast<char>(qc.unicode());
        if (c >= '0' && c <= '9') {
            // A number right after a closing parenthesis, as in "(1)2", is refused: there is no
            // implied multiplication.
            if (afterClose)
                return false;
            number.append(qc);
        } else if (c == '.') {
            if (afterClose || point >= 0)
                return false;
            point = static_cast<int>(number.size());
        } else if (!number.isEmpty() || afterClose) {
            // An operand stands just before.
            if (!number.isEmpty())
                finishNumber();
            switch (c) {
            case '*':
            case '/':
                tokens.append(symbol(Token::Operator, 3, c));
                afterClose = false;
                break;
            case '+':
            case '-':
                tokens.append(symbol(Token::Operator, 2, c));
                afterClose = false;
                break;
            case ')':
                if (depth == 0)
                    return false;
                tokens.append(symbol(Token::Close, 1, c));
                --depth;
                afterClose = true;
                break;
            default: // "(" right after an operand has no meaning
                return false;
            }
        } else {
            switch (c) {
            case '(':
                // A sign belongs to a number, never to a group, so "-(2)" is refused.
                if (signSeen || point >= 0)
                    return false;
                tokens.append(symbol(Token::Open, 1, c));
                ++depth;
                break;
            case '+':
                signSeen = true;
                break;
            case '-':
                signSeen = true;
                // Each minus flips the sign: "--5" is 5.
                negative = !negative;
                break;
            default:
                return false;
            }
        }
    }
    // The last number has no symbol after it to finish it.
    if (!number.isEmpty())
        finishNumber();
    // Unclosed parentheses fail here. A trailing operator, as in "2+", passes and fails in evalRPN
    // for want of a second operand.
    return depth == 0;
}

QStringList KvMath::toRPN(const QString& text, bool* ok)
{
    bool expOk = false;
    const QString exp = toExp(text, &expOk);
    QList<Token> tokens;
    if (!expOk || !tokenize_(exp, tokens)) {
        fail(ok);
        return {};
    }
    QStringList out;
    QList<Token> stack;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Token::Number:
            // Operands carry six significant digits from here on: 1234567 becomes "1.23457e+06".
            out.append(QString::number(t.number, 'g', 6));
            break;
        // "2+3*4" gives 2 3 4 * +, as the waiting plus has the lower priority. An open parenthesis
        // has priority 1, below both operator levels, so the loop stops at it.
        case Token::Operator:
            // Equal priorities leave first: left to right.
            while (!stack.isEmpty() && stack.last().priority >= t.priority)
                out.append(QString(QLatin1Char(stack.takeLast().symbol)));
            stack.append(t);
            break;
        case Token::Open:
            stack.append(t);
            break;
        case Token::Close:
            while (!stack.isEmpty() && stack.last().kind != Token::Open)
                out.append(QString(QLatin1Char(stack.takeLast().symbol)));
            // Removes the matching open parenthesis; parentheses do not appear in the output.
            if (!stack.isEmpty())
                stack.removeLast();
            break;
        }
    }
    while (!stack.isEmpty())
        out.append(QString(QLatin1Char(stack.takeLast().symbol)));
    succeed(ok);
    return out;
}

double KvMath::evalRPN(const QStringList& rpn, bool* ok)
{
    QList<double> stack;
    for (const QString& text : rpn) {
        bool isNumber = false;
        const double value = text.toDouble(&isNumber);
        // Tried before the operators, so "-3" is an operand while a lone "-" is not.
        if (isNumber) {
            stack.append(value);
        } else if (text.size() == 1 && stack.size() >= 2) {
            // The right operand is on top: 7 2 - takes b = 2, then a = 7, and gives 5.
            const double b = stack.takeLast();
            const double a = stack.takeLast();
            switch (text[0].unicode()) {
            case '+': stack.append(a + b); break;
            case '-': stack.append(a - b); break;
            case '*': stack.append(a * b); break;
            case '/': stack.append(a / b); break;
            default: stack.append(0); break;
            }
        } else {
            fail(ok);
            return 0;
        }
    }
    // An empty list leaves no value and "1 2" leaves two; both fail.
    if (stack.size() != 1) {
        fail(ok);
        return 0;
    }
    succeed(ok);
    return stack.first();
}

double KvMath::eval(const QString& text, bool* ok)
{
    bool rpnOk = false;
    const QStringList rpn = toRPN(text, &rpnOk);
    if (!rpnOk) {
        fail(ok);
        return 0;
    }
    return evalRPN(rpn, ok);
}

// Gives the smallest power of two not below n, so 5 gives 8; anything under 2 gives 1.
int KvMath::convPow2(int n)
{
    if (n < 2)
        return 1;
    // Results stop at 2^30, since doubling that would overflow an int.
    if (n > (1 << 29))
        return 1 << 30;
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

bool KvMath::isPow2(int n)
{
    for (int k = 0; k < 30; ++k)
        if (n == (1 << k))
            return true;
    return false;
}

// Rounding comes before the cast because a cast alone drops the fraction towards zero: -1.5 must
// give -2 here. The result has to fit in an int.
int KvMath::Floor(float value) { return static_cast<int>(std::floor(value)); }
int KvMath::Ceil(float value) { return static_cast<int>(std::ceil(value)); }
int KvMath::Floor(double value) { return static_cast<int>(std::floor(value)); }
int KvMath::Ceil(double value) { return static_cast<int>(std::ceil(value)); }

// Rises in a straight line from 0 to power as x goes from 0 to hardness, then stays there: x 0.25,
// hardness 0.5 and power 0.8 give 0.4. The two early returns keep the division to hardness
// strictly between 0 and 1.
double KvMath::BrushFalloff(double x, double hardness, double power)
{
    if (hardness >= 1)
        return power;
    x = std::clamp(x, 0.0, 1.0);
    if (hardness <= 0)
        return x * power;
    return x < hardness ? x * power / hardness : power;
}

bool KvMath::Equal(float value, int i)
{
    // The tolerance is absolute, so it counts near 0 and 1; from magnitude 3 up the sums round
    // back to f and the test is exact. NaN is never equal.
    const float f = static_cast<float>(i);
    const float low = f - FLT_EPSILON;
    const float high = f + FLT_EPSILON;
    return low <= value && value <= high;
}

// Rounds down, also for negative values. Positive digits clear places left of the point, negative
// ones keep places right of it: 1234.5 with 1 gives 1230, 3.14159 with -2 gives 3.14.
double KvMath::RoundTo(double value, int digits)
{
    const double whole = std::floor(value);
    if (digits == 0)
        return whole;
    double f = 1;
    if (digits > 0) {
        for (int k = 0; k < digits; ++k)
            f *= 0.1;
        return std::floor(whole * f) / f;
    }
    // Only the fraction is scaled; the whole part is added back untouched.
    for (int k = 0; k < -digits; ++k)
        f *= 10;
    return whole + std::floor((value - whole) * f) / f;
}

// Moves the rectangle and keeps its size, each axis on its own: a left of -5 in a region starting
// at 0 becomes 0.
QRect KvMath::adjustInside(QRect rect, QRect region)
{
    const int w = rect.width();
    const int h = rect.height();
    if (rect.left() < region.left())
        rect.moveLeft(region.left());
    else if (rect.left() > region.right() - w)
        rect.moveLeft(region.right() - w);
    if (rect.top() < region.top())
        rect.moveTop(region.top());
    else if (rect.top() > region.bottom() - h)
        rect.moveTop(region.bottom() - h);
    return rect;
}

// Moves each edge separately, so the size may change. A rectangle wholly outside collapses onto
// the nearest edge: 200 to 210 within 0 to 99 becomes 99 to 99, still one pixel wide.
QRect KvMath::adjustClip(QRect rect, QRect bounds)
{
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
    rect.setCoords(clamp(rect.left(), bounds.left(), bounds.right()),
                   clamp(rect.top(), bounds.top(), bounds.bottom()),
                   clamp(rect.right(), bounds.left(), bounds.right()),
                   clamp(rect.bottom(), bounds.top(), bounds.bottom()));
    return rect;
}

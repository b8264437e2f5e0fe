#pragma once
// Small numeric helpers: the arithmetic a user may type into numeric fields (+ - * / and
// parentheses), powers of two for texture sizes, rounding, and rectangle fitting.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class KvMath {
public:
    struct Token {
        enum Kind { Number = 0, Operator = 1, Open = 2, Close = 3 };
        int kind = Number;
        int priority = 0; // 3 for * and /, 2 for + and -, 1 for parentheses
        char symbol = 0;
        double number = 0;
    };

    KvMath() = default;
    ~KvMath() = default;

    // Keeps digits, the point, operators and parentheses and drops white space; any other
    // character makes the text invalid (empty result, ok false).
    static QString toExp(const QString& text, bool* ok = nullptr);
    // The reverse Polish token texts, numbers with six significant digits.
    static QStringList toRPN(const QString& text, bool* ok = nullptr);
    static double evalRPN(const QStringList& rpn, bool* ok = nullptr);
    // 0 with ok false when the text does not evaluate.
    static double eval(const QString& text, bool* ok = nullptr);

    // The smallest power of two not below n, from 1 up to 2^30.
    static int convPow2(int n);
    // True for 2^0 to 2^29.
    static bool isPow2(int n);

    static int Floor(float value);
    static int Ceil(float value);
    static int Floor(double value);
    static int Ceil(double value);
    // Within one unit of the last place of a float around 1, in single precision.
    static bool Equal(float value, int i);
    // A brush's falloff at x (1 at the centre, 0 at the rim): the power, rising linearly from
    // the rim up to the hardness (everywhere for a hardness of 0, nowhere for 1 or more).
    static double BrushFalloff(double x, double hardness, double power);
    // Floored: digits above 0 cut to a multiple of 10^digits, below 0 to -digits decimals.
    static double RoundTo(double value, int digits);

    // The rectangle moved, keeping its size, so that it lies inside the region.
    static QRect adjustInside(QRect rect, QRect region);
    // Every edge clamped into the bounds.
    static QRect adjustClip(QRect rect, QRect bounds);

private:
    static bool tokenize_(const QString& exp, QList<Token>& tokens);
};

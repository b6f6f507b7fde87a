/*
 * Converts note names to frequencies and parses '>'-separated breakpoint lists into a Contour. At
 * maps a position u in 0..1 evenly across the points, linearly or, for exponential curves with
 * positive ends, geometrically; Scale multiplies every point.
 */
#include "Contour.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

// Returns (octave + 1) * 12 + semitone, or -1 when the text doesn't parse. For example a4 gives 69
// and c#4 gives 61. 's' and 'b' count as accidentals only when more text follows, and the octave
// is one digit with an optional minus.
int NoteKey(const std::string& text)
{
    if (text.size() < 2) return -1;
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    if (letter < 'a' || letter > 'g') return -1;
    int key = kSemitone[letter - 'a'];
    std::size_t i = 1;
    if (text[i] == '#' || (text[i] == 's' && i + 1 < text.size()))
    {
        ++key;
        ++i;
    }
    else if (text[i] == 'b' && i + 1 < text.size())
    {
        --key;
        ++i;
    }
    if (i >= text.size()) return -1;
    bool negative = false;
    if (text[i] == '-')
    {
        negative = true;
        ++i;
    }
    if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    const int octave = (text[i] - '0') * (negative ? -1 : 1);
    return (octave + 1) * 12 + key;
}

double NoteFrequency(const std::string& text)
{
    const int key = NoteKey(text);
    if (key < 0) return -1.0;
    // Key 69 is 440 Hz; c4 (key 60) gives about 261.63 Hz.
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

Contour::Contour(double value) : points_{value} {}

// A piece is read as a note name first and otherwise must be a whole number. "c4>440>0.5" gives
// 261.63, 440, 0.5. Empty text, a doubled '>' or a trailing '>' gives an empty piece and throws.
Contour Contour::Parse(const std::string& text)
{
    Contour contour;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find('>', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (piece.empty()) throw std::runtime_error("empty breakpoint in '" + text + "'");
        const double note = NoteFrequency(piece);
        if (note > 0)
            contour.points_.push_back(note);
        else
        {
            std::size_t used = 0;
            double value = 0;
            try
            {
                value = std::stod(piece, &used);
            }
            catch (const std::exception&)
            {
                throw std::runtime_error("bad number '" + piece + "'");
            }
            if (used != piece.size()) throw std::runtime_error("bad number '" + piece + "'");
            contour.points_.push_back(value);
        }
        start = end + 1;
    }
    return contour;
}

double Contour::At(double u) const
{
    if (points_.empty()) return 0.0;
    if (points_.size() == 1) return points_[0];
    if (u <= 0) return points_.front();
    if (u >= 1) return points_.back();
    // With 3 points, u = 0.75 gives position 1.5, halfway between points 1 and 2. u < 1 keeps
    // index + 1 in range.
    const double position = u * static_cast<double>(points_.size() - 1);
    const std::size_t index = static_cast<std::size_t>(position);
    const double f = position - static_cast<double>(index);
    const double a = points_[index];
    const double b = points_[index + 1];
    // Geometric interpolation: halfway from 100 to 400 gives 200, where linear interpolation would
    // give 250.
    if (curve_ == Curve::Exponential && a > 0 && b > 0) return a * std::pow(b / a, f);
    return a + (b - a) * f;
}

void Contour::Scale(double factor)
{
    for (double& p : points_)
        p *= factor;
}

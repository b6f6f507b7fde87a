#pragma once

#include <string>
#include <vector>

// A value that moves through evenly spaced breakpoints over a voice's length,
// written "a>b>c" (a single number is constant). Pitches may be note names.
class Contour final
{
  public:
    enum class Curve
    {
        Linear,
        Exponential
    };

    Contour() = default;
    // Builds a constant contour.
    explicit Contour(double value);

    // Parses "a>b>c"; numbers or note names ("c5", "f#4", "bb3"). Throws std::runtime_error on bad text.
    static Contour Parse(const std::string& text);

    // Value at fraction u (0..1) of the way through; exponential curves need positive points.
    double At(double u) const;

    // Multiplies every breakpoint by factor.
    void Scale(double factor);

    // Chooses how values between breakpoints are interpolated.
    void SetCurve(Curve curve) { curve_ = curve; }

    // Whether the contour has any breakpoint.
    bool Empty() const { return points_.empty(); }

    // First breakpoint (0 when empty).
    double First() const { return points_.empty() ? 0.0 : points_.front(); }

  private:
    std::vector<double> points_;
    Curve curve_ = Curve::Linear;
};

// Parses a note name such as "c5", "f#4" (also "fs4", for files where # starts a comment)
// or "eb3" into its frequency in Hz (a4 = 440).
// Returns a negative value when the text is not a note name.
double NoteFrequency(const std::string& text);

// Parses a note name into a MIDI-style key number (c4 = 60). Returns -1 when it is not a note.
int NoteKey(const std::string& text);

/*
 * Serialises an XmModule into the byte layout of an extended tracker module. Write checks the
 * module-wide limits first, then appends to one ByteSink in file order: the fixed header with a
 * 256-entry order table, each pattern as a short header plus PackPattern's packed cells, then each
 * instrument's header, its single sample header and the delta-coded 16-bit sample data. Every
 * multi-byte value is little-endian. A limit broken partway through throws std::runtime_error, and
 * no bytes are returned.
 */
#include "XmWriter.h"

#include <stdexcept>
#include <string>

namespace
{
// Growing little-endian byte buffer; for example U32(276) appends 0x14 0x01 0x00 0x00.
class ByteSink
{
  public:
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v)
    {
        U8(static_cast<std::uint8_t>(v & 0xff));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v)
    {
        U16(static_cast<std::uint16_t>(v & 0xffff));
        U16(static_cast<std::uint16_t>(v >> 16));
    }
    // Writes exactly size bytes: longer text is cut off, and shorter text is padded with zero
    // bytes.
    void Text(const std::string& text, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            U8(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
    void Zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }

    std::vector<std::uint8_t> bytes;
};

// Packs cells in row-major order, one flag byte per cell followed only by its non-zero fields. An
// empty cell therefore costs one byte (0x80), and a cell with only a note costs two (0x81, note).
std::vector<std::uint8_t> PackPattern(const XmPattern& pattern, int channels)
{
    std::vector<std::uint8_t> packed;
    for (const XmCell& cell : pattern.cells)
    {
        // Bit 0x80 marks the byte as packed flags; bits 0x01..0x10 say which of note, instrument,
        // volume, effect and param follow, in that order.
        std::uint8_t flags = 0x80;
        if (cell.note) flags |= 0x01;
        if (cell.instrument) flags |= 0x02;
        if (cell.volume) flags |= 0x04;
        if (cell.effect) flags |= 0x08;
        if (cell.param) flags |= 0x10;
        packed.push_back(flags);
        if (cell.note) packed.push_back(cell.note);
        if (cell.instrument) packed.push_back(cell.instrument);
        if (cell.volume) packed.push_back(cell.volume);
        if (cell.effect) packed.push_back(cell.effect);
        if (cell.param) packed.push_back(cell.param);
    }
    // The size check runs after packing, so a mismatched pattern throws before its bytes reach the
    // output.
    if (pattern.cells.size() != static_cast<std::size_t>(pattern.rows * channels))
        throw std::runtime_error("pattern cell count does not match its rows and channels");
    return packed;
}
} // namespace

std::vector<std::uint8_t> XmWriter::Write(const XmModule& module)
{
    // Checked before anything is written, because the header stores these counts in fixed-width
    // fields and the order table has exactly 256 slots.
    if (module.channels < 2 || module.channels > 32 || module.channels % 2)
        throw std::runtime_error("an extended module needs an even channel count of 2..32");
    if (module.orders.empty() || module.orders.size() > 256)
        throw std::runtime_error("order list size out of range");
    if (module.patterns.size() > 256) throw std::runtime_error("too many patterns");
    if (module.instruments.size() > 128) throw std::runtime_error("too many instruments");

    ByteSink out;
    // The fixed text part is 17 + 20 + 1 + 20 bytes, followed by the two-byte version.
    out.Text("Extended Module: ", 17);
    out.Text(module.name, 20);
    out.U8(0x1a);
    out.Text("gloob kit", 20);
    out.U16(0x0104);
    // 4 bytes for this field, 8 two-byte fields and the 256-byte order table make 276.
    out.U32(276); // header size, counted from this field
    out.U16(static_cast<std::uint16_t>(module.orders.size()));
    out.U16(module.restartPosition);
    out.U16(static_cast<std::uint16_t>(module.channels));
    out.U16(static_cast<std::uint16_t>(module.patterns.size()));
    out.U16(static_cast<std::uint16_t>(module.instruments.size()));
    out.U16(1); // linear frequency table
    out.U16(static_cast<std::uint16_t>(module.speed));
    out.U16(static_cast<std::uint16_t>(module.tempo));
    // Unused order slots are written as 0.
    for (std::size_t i = 0; i < 256; ++i)
        out.U8(i < module.orders.size() ? module.orders[i] : 0);

    for (const XmPattern& pattern : module.patterns)
    {
        // Rows are checked here, per pattern, so a bad pattern stops the write after earlier
        // patterns are already in the buffer.
        if (pattern.rows < 1 || pattern.rows > 256)
            throw std::runtime_error("pattern row count out of range");
        const std::vector<std::uint8_t> packed = PackPattern(pattern, module.channels);
        if (packed.size() > 0xffff) throw std::runtime_error("pattern too large");
        // Pattern header length: 4 for this field, 1 packing-type byte, 2 for rows, 2 for the
        // packed size.
        out.U32(9);
        out.U8(0);
        out.U16(static_cast<std::uint16_t>(pattern.rows));
        out.U16(static_cast<std::uint16_t>(packed.size()));
        out.bytes.insert(out.bytes.end(), packed.begin(), packed.end());
    }

    for (const XmInstrument& instrument : module.instruments)
    {
        if (instrument.volumeEnvelope.size() > 12)
            throw std::runtime_error(instrument.name + ": envelope too long");
        // Instrument header length. The fields below add up to it: 29 bytes of name and counts, 4
        // for the sample header size, 96 for the keymap, 48 for each envelope, 16 single bytes, 2
        // for fadeout and 22 reserved.
        out.U32(263);
        out.Text(instrument.name, 22);
        out.U8(0);
        out.U16(1); // one sample
        out.U32(40);
        // The keymap is all zeros, so every note maps to the instrument's only sample.
        out.Zeros(96); // every note uses sample 0
        // The volume envelope always takes 12 (tick, value) pairs; unused pairs are zero.
        for (std::size_t i = 0; i < 12; ++i)
        {
            const bool present = i < instrument.volumeEnvelope.size();
            out.U16(present ? instrument.volumeEnvelope[i].first : 0);
            out.U16(present ? instrument.volumeEnvelope[i].second : 0);
        }
        out.Zeros(48); // no panning envelope
        out.U8(static_cast<std::uint8_t>(instrument.volumeEnvelope.size()));
        out.U8(0);
        out.U8(static_cast<std::uint8_t>(instrument.sustainPoint < 0 ? 0 : instrument.sustainPoint));
        // Zero volume loop start and end, then zero panning sustain, loop start and loop end.
        out.U8(0);
        out.U8(0);
        out.U8(0);
        out.U8(0);
        out.U8(0);
        // Bit 1 turns the volume envelope on; bit 2 turns sustain on, but only when there are
        // points.
        std::uint8_t envelopeFlags = 0;
        if (!instrument.volumeEnvelope.empty()) envelopeFlags |= 1;
        if (!instrument.volumeEnvelope.empty() && instrument.sustainPoint >= 0) envelopeFlags |= 2;
        out.U8(envelopeFlags);
        out.U8(0);
        out.U8(instrument.vibratoType);
        out.U8(instrument.vibratoSweep);
        out.U8(instrument.vibratoDepth);
        out.U8(instrument.vibratoRate);
        out.U16(instrument.fadeout);
        out.Zeros(22); // reserved, pads the header to 263 bytes

        const XmSample& sample = instrument.sample;
        // Length and loop fields count bytes, so sample counts are doubled; a 1000-sample sound is
        // written as 2000.
        out.U32(static_cast<std::uint32_t>(sample.data.size() * 2));
        out.U32(sample.loop ? sample.loopStart * 2 : 0);
        out.U32(sample.loop ? sample.loopLength * 2 : 0);
        out.U8(sample.volume);
        out.U8(static_cast<std::uint8_t>(sample.finetune));
        // Bit 0 selects a forward loop, and 0x10 marks the data as 16-bit.
        out.U8(static_cast<std::uint8_t>((sample.loop ? 1 : 0) | 0x10)); // forward loop, 16-bit
        out.U8(sample.panning);
        out.U8(static_cast<std::uint8_t>(sample.relativeNote));
        out.U8(0);
        out.Text(sample.name, 22);
        // Each value is stored as its difference from the one before, wrapping modulo 65536; data
        // {100, 90} is written as 100 and then 0xFFF6 (-10).
        std::int16_t previous = 0;
        for (std::int16_t value : sample.data)
        {
            out.U16(static_cast<std::uint16_t>(static_cast<std::uint16_t>(value) -
                                               static_cast<std::uint16_t>(previous)));
            previous = value;
        }
    }
    return out.bytes;
}

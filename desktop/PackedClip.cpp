/*
 * Packs interleaved stereo samples into a stream of bits and unpacks them again without loss. The
 * constructor works through blocks of up to 256 frames, predicts each sample from the three before
 * it, folds the miss into an unsigned number and writes it with the width chosen for that side and
 * block. Unpack runs the same prediction on its cursor's own history, so both must start from
 * zeros and push the same samples in the same order. Since nothing in the stream marks where a
 * frame begins, a cursor can only go forward from the start.
 */
#include "desktop/PackedClip.h"

#include <algorithm>
#include <bit>

namespace Lumora
{

namespace
{

// Frames that share one code width a side.
constexpr std::size_t BlockFrames = 256;
constexpr int WidthBits = 5;
// A miss whose code would run past this many ones is written whole instead, in EscapeBits.
constexpr std::uint32_t MaxOnes = 24;
// The largest miss of 16-bit samples is 262140: a prediction reaches 229372 at most, against a
// sample of -32768. Folded, it stays below 2^19, so 20 bits hold it.
constexpr int EscapeBits = 20;

// Continues the curve through the last three samples, latest first: after 1, 4, 9 it gives 27 - 12
// + 1 = 16.
std::int32_t Predict(const std::int32_t* history) { return 3 * history[0] - 3 * history[1] + history[2]; }

// Interleaves the signs so that small misses of either sign give small numbers: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint32_t Fold(std::int32_t miss)
{
    return miss >= 0 ? static_cast<std::uint32_t>(miss) << 1 : (static_cast<std::uint32_t>(-miss) << 1) - 1u;
}

std::int32_t Unfold(std::uint32_t folded)
{
    return (folded & 1u) != 0 ? -static_cast<std::int32_t>((folded + 1u) >> 1) : static_cast<std::int32_t>(folded >> 1);
}

void Push(std::int32_t* history, std::int32_t sample)
{
    history[2] = history[1];
    history[1] = history[0];
    history[0] = sample;
}

std::size_t CodeBits(std::uint32_t folded, int width)
{
    const std::uint32_t ones = folded >> width;
    return ones < MaxOnes ? ones + 1 + static_cast<std::size_t>(width) : MaxOnes + 1 + EscapeBits;
}

class BitWriter
{
  public:
    explicit BitWriter(std::vector<std::uint32_t>& out) : words(out) {}
    void Put(std::uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i)
        {
            PutBit((value >> i) & 1u);
        }
    }
    void PutBit(std::uint32_t bit)
    {
        if (at % 32 == 0)
        {
            words.push_back(0);
        }
        // Bits fill a word from the top down, the order in which Unpack's peek reads them.
        words.back() |= bit << (31 - at % 32);
        ++at;
    }

  private:
    std::vector<std::uint32_t>& words;
    std::size_t at = 0;
};

// With width 2, 13 is written as three ones, a zero and the low bits 01: six bits, as CodeBits
// counts. The two must agree, or the width chosen is not the cheapest.
void PutCode(BitWriter& writer, std::uint32_t folded, int width)
{
    const std::uint32_t ones = folded >> width;
    if (ones >= MaxOnes)
    {
        writer.Put((1u << MaxOnes) - 1u, static_cast<int>(MaxOnes));
        writer.PutBit(0);
        writer.Put(folded, EscapeBits);
        return;
    }
    for (std::uint32_t i = 0; i < ones; ++i)
    {
        writer.PutBit(1);
    }
    writer.PutBit(0);
    writer.Put(folded & ((1u << width) - 1u), width);
}

} // namespace

// A block is the two sides' code widths, then each frame's two codes, left then right.
PackedClip::PackedClip(const std::int16_t* samples, std::size_t frameCount) : frames(frameCount)
{
    BitWriter writer(words);
    // Runs on from block to block; only the code widths are chosen anew.
    std::int32_t history[2][3] = {};
    std::vector<std::uint32_t> folded(2 * BlockFrames);
    for (std::size_t first = 0; first < frames; first += BlockFrames)
    {
        const std::size_t count = std::min(BlockFrames, frames - first);
        int widths[2] = {};
        for (std::size_t side = 0; side < 2; ++side)
        {
            // The side's misses over the block, then the width that codes them in the fewest bits.
            std::int32_t* past = history[side];
            for (std::size_t i = 0; i < count; ++i)
            {
                const std::int32_t sample = samples[2 * (first + i) + side];
                folded[2 * i + side] = Fold(sample - Predict(past));
                Push(past, sample);
            }
            // The best width lies by the bits of the misses' mean: only its neighbours are tried.
            std::uint64_t sum = 0;
            for (std::size_t i = 0; i < count; ++i)
            {
                sum += folded[2 * i + side];
            }
            int near = 0;
            // Finds the largest power of two not above the mean plus one: a mean of 10 gives 8, so
            // near is 3 and widths 1 to 4 are tried.
            while (near < (1 << WidthBits) - 1 && (std::uint64_t{1} << (near + 1)) <= sum / count + 1)
            {
                ++near;
            }
            std::size_t fewest = SIZE_MAX;
            for (int w = std::max(0, near - 2); w <= std::min((1 << WidthBits) - 1, near + 1); ++w)
            {
                std::size_t bits = 0;
                for (std::size_t i = 0; i < count; ++i)
                {
                    bits += CodeBits(folded[2 * i + side], w);
                }
                if (bits < fewest)
                {
                    fewest = bits;
                    widths[side] = w;
                }
            }
            writer.Put(static_cast<std::uint32_t>(widths[side]), WidthBits);
        }
        for (std::size_t i = 0; i < 2 * count; ++i)
        {
            PutCode(writer, folded[i], widths[i % 2]);
        }
    }
    words.shrink_to_fit();
}

std::size_t PackedClip::Unpack(Cursor& cursor, std::int16_t* out, std::size_t count) const
{
    std::size_t bit = cursor.bit;
    // The next 64 bits from `bit` on, the first in the top bit; past the end they read as 0. A
    // code is never longer, so one look reads it whole.
    auto peek = [&]
    {
        const std::size_t word = bit / 32;
        const unsigned shift = static_cast<unsigned>(bit % 32);
        const std::uint64_t first = word < words.size() ? words[word] : 0u;
        const std::uint64_t second = word + 1 < words.size() ? words[word + 1] : 0u;
        const std::uint64_t third = word + 2 < words.size() ? words[word + 2] : 0u;
        return ((first << 32 | second) << shift) | (third << shift >> 32);
    };
    std::size_t made = 0;
    for (; made < count && cursor.frame < frames; ++made, ++cursor.frame)
    {
        // The widths stand only at a block's start; a call that begins mid-block goes on with
        // those the cursor kept.
        if (cursor.frame % BlockFrames == 0)
        {
            const std::uint64_t widths = peek();
            cursor.width[0] = static_cast<int>(widths >> (64 - WidthBits));
            cursor.width[1] = static_cast<int>((widths << WidthBits) >> (64 - WidthBits));
            bit += 2 * WidthBits;
        }
        for (std::size_t side = 0; side < 2; ++side)
        {
            const std::uint64_t code = peek();
            const auto ones = static_cast<std::uint32_t>(std::countl_one(code));
            std::uint32_t folded = 0;
            if (ones >= MaxOnes)
            {
                // Skips the 24 ones and their zero, then takes the 20 bits below: 45 bits in all.
                folded = static_cast<std::uint32_t>((code << (MaxOnes + 1)) >> (64 - EscapeBits));
                bit += MaxOnes + 1 + EscapeBits;
            }
            else
            {
                const int width = cursor.width[side];
                // A width of 0 has no low bits, and shifting a 64-bit value by 64 is undefined.
                const std::uint64_t low = width > 0 ? (code << (ones + 1)) >> (64 - width) : 0u;
                folded = (ones << width) | static_cast<std::uint32_t>(low);
                bit += ones + 1 + static_cast<std::size_t>(width);
            }
            std::int32_t* past = cursor.history[side];
            const std::int32_t sample = Predict(past) + Unfold(folded);
            Push(past, sample);
            out[2 * made + side] = static_cast<std::int16_t>(sample);
        }
    }
    cursor.bit = bit;
    return made;
}

} // namespace Lumora

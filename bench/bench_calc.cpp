// SPDX-License-Identifier: GPL-3.0-or-later
// Time per call of the five number text operations and of the two
// calculations, on figures such as a user types: each calculation on a
// screen's boxes and as a plain function on the same texts.

#include "calc/calcrules.h"
#include "calc/cumulativecalculator.h"
#include "calc/termcalculator.h"

#include <benchmark/benchmark.h>

#include <array>

using namespace velmora;

namespace {

// Boxes in a flat array indexed by role, so that the calculation itself is
// what is measured, not a hash lookup.
class ArrayBoxes : public CalcBoxes
{
public:
    // Each box is a plain array read or write through slot(), so reading and writing a box costs
    // no more than indexing the array.
    QString text(Role role) const override { return m_texts[slot(role)]; }
    void setText(Role role, const QString &text) override { m_texts[slot(role)] = text; }
    // Only counts the calls and shows nothing, so no user interface work is timed when a
    // calculation reports bad input.
    void showInputMessage() override { ++inputMessages; }

    // Used only while filling the boxes before the timed loop; the C string is read as Latin-1.
    void set(RoleKind kind, int index, const char *text)
    {
        m_texts[slot({kind, index})] = QString::fromLatin1(text);
    }

    int inputMessages = 0;

private:
    static constexpr int slotsPerKind = 11;
    // Kinds are laid out one after another, eleven slots each: a kind whose value is 2 with index
    // 3 lands at 2 * 11 + 3 = 25.
    static int slot(Role role) { return int(role.kind) * slotsPerKind + role.index; }
    // 88 strings, which hold kinds 0 to 7 with indices 0 to 10; a role outside those ranges falls
    // outside the array.
    std::array<QString, 8 * slotsPerKind> m_texts;
};

// One shared instance, so every benchmark calls the same const NumberText.
const NumberText numbers;

void BM_IsEmptyText(benchmark::State &state)
{
    const QString texts[] = {QString(), QStringLiteral("3.67")};
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NumberText::IsEmptyText(texts[i]));
        // Flipping between 0 and 1 times the null text and a figure in turn, one after the other.
        i ^= 1;
    }
}
BENCHMARK(BM_IsEmptyText);

void BM_TextToSingle(benchmark::State &state)
{
    const QString texts[] = {QStringLiteral("3.67"), QStringLiteral(" 38.5 "),
                             QStringLiteral("12"), QStringLiteral("1.5E+20")};
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numbers.TextToSingle(texts[i]));
        // Masking with 3 cycles 0, 1, 2, 3, 0 without a division; this only works because there
        // are exactly four entries.
        i = (i + 1) & 3;
    }
}
BENCHMARK(BM_TextToSingle);

void BM_SingleToText(benchmark::State &state)
{
    // The third value has no short decimal form, so it is formatted from a long fraction.
    const float values[] = {87.35f, 3.5f, 45.0f, 1.0f / 3.0f};
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numbers.SingleToText(values[i]));
        i = (i + 1) & 3;
    }
}
BENCHMARK(BM_SingleToText);

void BM_TextToDouble(benchmark::State &state)
{
    const QString texts[] = {QStringLiteral("87.35"), QStringLiteral("26"),
                             QStringLiteral("83.5"), QStringLiteral("3.3")};
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numbers.TextToDouble(texts[i]));
        i = (i + 1) & 3;
    }
}
BENCHMARK(BM_TextToDouble);

void BM_DoubleToText(benchmark::State &state)
{
    const double values[] = {83.5 / 27.0, 57.0 / 18.0, 0.875, 3.3125};
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numbers.DoubleToText(values[i]));
        i = (i + 1) & 3;
    }
}
BENCHMARK(BM_DoubleToText);

// Six complete class rows.
const char *const classGrades[] = {"4", "3.67", "3.33", "3", "2.67", "2.33"};
// Paired with classGrades by position: row 1 is grade 4 for 3 hours.
const char *const classHours[] = {"3", "3", "4", "3", "2", "1"};

// Ten complete terms.
const char *const termPoints[] = {"45",   "38.5",  "40", "30", "33.3",
                                  "41.7", "12.35", "24", "53", "32.34"};
const char *const termHours[] = {"15", "12", "12", "10", "10", "12", "4", "7", "16", "10"};

void BM_UpdateTerm(benchmark::State &state)
{
    ArrayBoxes screen;
    // The boxes are numbered from 1, the arrays from 0, hence row - 1.
    for (int row = 1; row <= 6; ++row) {
        screen.set(RoleKind::ClassGrade, row, classGrades[row - 1]);
        screen.set(RoleKind::ClassHours, row, classHours[row - 1]);
    }
    // The boxes are filled once, so any text UpdateTerm writes back stays in them for the next
    // iteration.
    for (auto _ : state)
        benchmark::DoNotOptimize(TermCalculator::UpdateTerm(screen, numbers));
}
BENCHMARK(BM_UpdateTerm);

void BM_CalculateTerm(benchmark::State &state)
{
    TermTexts texts;
    // TermTexts is indexed from 0, unlike the boxes above.
    for (int row = 0; row < 6; ++row) {
        texts.classGrades[row] = QString::fromLatin1(classGrades[row]);
        texts.classHours[row] = QString::fromLatin1(classHours[row]);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(calculateTerm(texts, numbers));
}
BENCHMARK(BM_CalculateTerm);

void BM_UpdateCumulative(benchmark::State &state)
{
    ArrayBoxes screen;
    // The terms are numbered from 1 to 10, which fits within the eleven slots per kind.
    for (int term = 1; term <= 10; ++term) {
        screen.set(RoleKind::TermPoints, term, termPoints[term - 1]);
        screen.set(RoleKind::TermHours, term, termHours[term - 1]);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CumulativeCalculator::UpdateCumulative(screen, numbers));
}
BENCHMARK(BM_UpdateCumulative);

void BM_CalculateCumulative(benchmark::State &state)
{
    CumulativeTexts texts;
    for (int term = 0; term < 10; ++term) {
        texts.termPoints[term] = QString::fromLatin1(termPoints[term]);
        texts.termHours[term] = QString::fromLatin1(termHours[term]);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(calculateCumulative(texts, numbers));
}
BENCHMARK(BM_CalculateCumulative);

} // namespace

// Supplies main(); no QApplication is made, so these calculations run without one.
BENCHMARK_MAIN();

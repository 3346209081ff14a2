/*
 * Holds the table of shown EXIF tags and formats a value read from the file for its row. Each row
 * pairs a tag number with a caption and a display mode: text passes through, rationals become
 * short fractions or two-decimal numbers, and enumerated codes are looked up in a name table.
 * Captions and names are stored as UTF-16 and converted to Windows-1251 when returned. exifTagRow,
 * exifCaption and formatExifValue all share the same row index, which is the position in kTags and
 * also fixes the output order.
 */
#include "extract/exif_tags.h"

#include "text/codepage.h"
#include "text/numbers.h"

#include <QStringView>

#include <cmath>
#include <initializer_list>
#include <iterator>

namespace verolith::extract {

namespace {

// One code and its display name in a name table.
struct NamedValue {
    std::int32_t value;
    const char16_t* name;
};

using NameTable = std::initializer_list<NamedValue>;

// nameOf scans these tables linearly; a code missing from its table shows nothing, except for
// orientation.
const NameTable kMetering = {{0, u"Auto"},    {1, u"Average"},   {2, u"CenterWeightedAverage"},
                             {3, u"Spot"},    {4, u"MultiSpot"}, {5, u"multi-segment"},
                             {6, u"Partial"}, {255, u"Other"}};
const NameTable kLightSource = {{0, u"Auto"},
                                {1, u"DayLight"},
                                {2, u"Fluorescent"},
                                {3, u"Tungsten"},
                                {17, u"Standart light A"},
                                {18, u"Standart light B"},
                                {19, u"Standart light C"},
                                {20, u"D55"},
                                {21, u"D65"},
                                {22, u"D75"},
                                {255, u"Other"}};
const NameTable kFlash = {
    {0, u"Flash did not fire."},
    {1, u"Flash fired."},
    {5, u"Strobe return light not detected."},
    {7, u"Strobe return light detected."},
    {9, u"Flash fired, compulsory flash mode"},
    {13, u"Flash fired, compulsory flash mode, return light not detected"},
    {15, u"Flash fired, compulsory flash mode, return light detected"},
    {16, u"Flash did not fire, compulsory flash mode"},
    {24, u"Flash did not fire, auto mode"},
    {25, u"Flash fired, auto mode"},
    {29, u"Flash fired, auto mode, return light not detected"},
    {31, u"Flash fired, auto mode, return light detected"},
    {32, u"No flash function"},
    {65, u"Flash fired, red-eye reduction mode"},
    {69, u"Flash fired, red-eye reduction mode, return light not detected"},
    {71, u"Flash fired, red-eye reduction mode, return light detected"},
    {73, u"Flash fired, compulsory flash mode, red-eye reduction mode"},
    {77, u"Flash fired, compulsory flash mode, red-eye reduction mode, return light not detected"},
    {79, u"Flash fired, compulsory flash mode, red-eye reduction mode, return light detected"},
    {89, u"Flash fired, auto mode, red-eye reduction mode"},
    {93, u"Flash fired, auto mode, return light not detected, red-eye reduction mode"},
    {95, u"Flash fired, auto mode, return light detected, red-eye reduction mode"},
};
const NameTable kExposureProgram = {
    {0, u"Not defined"},
    {1, u"Manual"},
    {2, u"Normal program"},
    {3, u"Aperture priority"},
    {4, u"Shutter priority"},
    {5, u"Creative program (biased toward depth of field)"},
    {6, u"Action program (biased toward fast shutter speed)"},
    {7, u"Portrait mode (for closeup photos with the background out of focus)"},
    {8, u"Portrait mode (for closeup photos with the background out of focus)"},
};
const NameTable kExposureMode = {{0, u"Auto exposure"}, {1, u"Manual exposure"}, {2, u"Auto bracket"}};
const NameTable kWhiteBalance = {{0, u"Auto white balance"}, {1, u"Manual white balance"}};
const NameTable kScene = {{0, u"Standard"}, {1, u"Landscape"}, {2, u"Portrait"}, {3, u"Night scene"}};
const NameTable kGain = {
    {0, u"None"}, {1, u"Low gain up"}, {2, u"High gain up"}, {3, u"Low gain down"}, {4, u"High gain down"}};
const NameTable kContrastSharpness = {{0, u"Normal"}, {1, u"Soft"}, {2, u"Hard"}};
const NameTable kSaturation = {{0, u"Normal"}, {1, u"Low saturation"}, {2, u"High saturation"}};
const NameTable kSensor = {{1, u"Not defined"},
                           {2, u"One-chip color area sensor"},
                           {3, u"Two-chip color area sensor"},
                           {4, u"Three-chip color area sensor"},
                           {5, u"Color sequential area sensor"},
                           {7, u"Trilinear sensor"},
                           {8, u"Color sequential linear sensor"}};
const NameTable kOrientation = {{1, u"Нормальная"},
                                {2, u"Зеркальная"},
                                {3, u"Поворот на 180"},
                                {4, u"Поворот на 180, зеркально"},
                                {5, u"Поворот на 90 влево, зеркально"},
                                {6, u"Поворот на 90 вправо"},
                                {7, u"Поворот на 90 вправо, зеркально"},
                                {8, u"Поворот на 90 влево"}};

// Selects the branch that formatExifValue takes for a row.
enum class Shown { Text, Rational, Names, Orientation };

// A row of the tag table; names is set on each Names and Orientation row, because formatExifValue
// dereferences it for those modes.
struct TExifInfo {
    std::uint16_t tag;
    const char16_t* caption;
    Shown shown;
    const NameTable* names = nullptr;
};

// Row order is output order; if a tag were listed twice, exifTagRow would only ever return its
// first row.
const TExifInfo kTags[] = {
    {270, u"Описание картинки", Shown::Text},
    {271, u"Производитель камеры", Shown::Text},
    {272, u"Модель камеры", Shown::Text},
    {274, u"Ориентация изображения", Shown::Orientation, &kOrientation},
    {306, u"Дата изменения файла", Shown::Text},
    {37386, u"Фокусное расстояние объектива, мм", Shown::Rational},
    {33437, u"Относительное отверстие объектива", Shown::Rational},
    {37510, u"Комментарии пользователя", Shown::Text},
    {33432, u"Авторское право", Shown::Text},
    {36867, u"Дата съёмки", Shown::Text},
    {33434, u"Выдержка, с", Shown::Rational},
    {37377, u"Выдержка (APEX)", Shown::Rational},
    {37378, u"Апертура (APEX)", Shown::Rational},
    {37379, u"Яркость (APEX)", Shown::Rational},
    {37380, u"Exposure bias (APEX)", Shown::Rational},
    {37382, u"Расстояние до объекта, м", Shown::Rational},
    {37383, u"Режим измерения расстояния", Shown::Names, &kMetering},
    {37384, u"Освещение (тип источника)", Shown::Names, &kLightSource},
    {37385, u"Вспышка", Shown::Names, &kFlash},
    {34855, u"Чувствительность ISO", Shown::Text},
    {34850, u"Программа выдержки", Shown::Names, &kExposureProgram},
    {41986, u"Режим выдержки", Shown::Names, &kExposureMode},
    {41987, u"Баланс белого", Shown::Names, &kWhiteBalance},
    {41988, u"Цифровой зум", Shown::Rational},
    {41989, u"Фокусное расстояние в 35мм эквиваленте, мм", Shown::Text},
    {41990, u"Режим съёмки", Shown::Names, &kScene},
    {41991, u"Увеличение", Shown::Names, &kGain},
    {41992, u"Контраст", Shown::Names, &kContrastSharpness},
    {41993, u"Насыщенность", Shown::Names, &kSaturation},
    {41994, u"Резкость", Shown::Names, &kContrastSharpness},
    {41996, u"Удаленность", Shown::Text},
    {315, u"Фотограф", Shown::Text},
    {40964, u"Звуковой файл сопровождения", Shown::Text},
    {41483, u"Энергия вспышки", Shown::Text},
    {41492, u"Расположение снимаемого предмета", Shown::Text},
    {41493, u"Индекс экспозиции", Shown::Text},
    {41495, u"Тип сенсора", Shown::Names, &kSensor},
};
// Keeps the table in step with kExifTagCount, which also sizes ExifValues.
static_assert(std::size(kTags) == kExifTagCount);

// Returns the Windows-1251 name of the code in valueText, or empty when the text is not a 32-bit
// integer or the code is not in the table.
std::string nameOf(const NameTable& table, std::string_view valueText)
{
    auto value = text::parseInt32(valueText);
    if (value)
        for (const NamedValue& named : table)
            if (named.value == *value)
                return text::toCp1251(QStringView(named.name));
    return {};
}

// Rounded half away from zero, as the value's formatting has always rounded.
std::string fixedText(double value, int decimals, char decimalSeparator)
{
    // Any nonzero `decimals` gives two places; callers pass only 0 or 2.
    double scale = decimals == 0 ? 1 : 100;
    // llround rounds halves away from zero: with no decimals, 2.5 gives 3.
    auto scaled = static_cast<std::int64_t>(std::llround(value * scale));
    if (decimals == 0)
        return std::to_string(scaled);
    // With two places, 1.05 scales to 105, giving integer part 1 and fraction 5, which is padded
    // to "05", so the result is "1,05" with a comma separator.
    std::string fraction = std::to_string(scaled % 100);
    return std::to_string(scaled / 100) + decimalSeparator + (fraction.size() < 2 ? "0" : "") + fraction;
}

// Short fractions as "1/x", values of 1 and more with two decimals, others as stored.
std::string rationalText(std::string_view valueText, char decimalSeparator)
{
    // Text without a slash, a part that is not a number, a zero denominator, or a quotient that is
    // not positive and finite all show nothing, so a negative exposure bias stays blank.
    auto slash = valueText.find('/');
    if (slash == std::string_view::npos)
        return {};
    auto numerator = text::parseInt64(valueText.substr(0, slash));
    auto denominator = text::parseInt64(valueText.substr(slash + 1));
    if (!numerator || !denominator || *denominator == 0)
        return {};
    double v = static_cast<double>(*numerator) / static_cast<double>(*denominator);
    if (!(v > 0) || !std::isfinite(v))
        return {};
    // Between one half and one, the fraction is kept as stored: 2/3 stays "2/3".
    if (v > 0.5 && v < 1)
        return std::to_string(*numerator) + "/" + std::to_string(*denominator);
    // Half or less becomes one over the rounded reciprocal: 10/2500 is 0.004, which gives "1/250",
    // and 1/2 gives "1/2".
    if (v <= 0.5)
        return "1/" + fixedText(1 / v, 0, decimalSeparator);
    // Values of one and more take two decimals with the user's separator: 28/1 gives "28,00" with
    // a comma.
    return fixedText(v, 2, decimalSeparator);
}

} // namespace

// Linear search over the table; a tag that is not listed gives nothing, and readEntry then ignores
// the entry.
std::optional<std::size_t> exifTagRow(std::uint16_t tag)
{
    for (std::size_t row = 0; row < kExifTagCount; ++row)
        if (kTags[row].tag == tag)
            return row;
    return std::nullopt;
}

// `row` must be below kExifTagCount, as returned by exifTagRow.
std::string exifCaption(std::size_t row) { return text::toCp1251(QStringView(kTags[row].caption)); }

// Dispatches on the row's display mode; Text rows return the value text exactly as read, even when
// blank, and the caller drops blank results.
std::string formatExifValue(std::size_t row, std::string_view valueText, char decimalSeparator)
{
    const TExifInfo& info = kTags[row];
    switch (info.shown) {
    case Shown::Text: return std::string(valueText);
    case Shown::Rational: return rationalText(valueText, decimalSeparator);
    case Shown::Names: return nameOf(*info.names, valueText);
    case Shown::Orientation: {
        // Any number outside the table is shown as unknown; a value that is no number
        // (or was not there to read) shows nothing, as in the other tables.
        std::string name = nameOf(*info.names, valueText);
        return name.empty() && text::parseInt32(valueText) ? text::toCp1251(u"неизвестно") : name;
    }
    }
    return {};
}

} // namespace verolith::extract

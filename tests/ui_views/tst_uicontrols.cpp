/*
 * Qt Test cases that check UIKit-style fonts, labels, images, buttons and a spinner by reading
 * back what they report and by painting them into a QImage and looking at pixels. The fixture
 * first switches to a virtual clock and writes a few pictures into a temporary bundle, which the
 * image tests then look up by name. Button tests send touches through a UIWindow and read the
 * recorded slot names. Time-dependent tests move the clock with PlatformClock::advance, and the
 * scheduler is emptied before a test starts so that no pending step leaks into the next one.
 * Functions ending in _data supply the rows for the test of the same name.
 */
#include "NSBundle.h"
#include "PlatformClock.h"
#include "PlatformScheduler.h"
#include "UIActivityIndicatorView.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIWindow.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Columns holding a pixel darker than mid gray, on a white label.
QPair<int, int> inkSpan(const QImage &img)
{
    // Both ends stay -1 when no column has ink, so a blank picture can be told from one with ink
    // in column 0.
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x) {
        for (int y = 0; y < img.height(); ++y) {
            // qGray ignores alpha, so a fully transparent pixel, stored as 0, would count as ink.
            // The label must have painted its opaque white background for the span to mean
            // anything.
            if (qGray(img.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                // One dark pixel settles the column; the scan goes on with the next x.
                break;
            }
        }
    }
    return { first, last };
}

// The largest difference of a channel between two pictures of one size.
int maxDifference(const QImage &a, const QImage &b)
{
    // A channel differs by at most 255, so 256 for unequal sizes fails both an exact comparison
    // and one with a tolerance.
    if (a.size() != b.size())
        return 256;
    // Both pictures go to one non-premultiplied format first, because callers may pass a
    // premultiplied one and the channels must mean the same on both sides.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int most = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            // Alpha counts like a colour: (255,0,0,255) against (250,0,2,255) gives 5, and an
            // opaque black pixel against a transparent one gives 255.
            most = qMax(most,
                qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                    qMax(qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q)))));
        }
    }
    return most;
}

// What a label changes between two paints.
enum LabelChange {
    // The values travel through a test column as int and are cast back. A new value needs a case
    // in changeLabel, a row in labelRepaintsWhatChanged_data and, where the change would otherwise
    // be invisible, a starting state in setUpLabel.
    ChangeText,
    ChangeFont,
    ChangeFrameWidth,
    ChangeFrameHeight,
    ChangeNumberOfLines,
    ChangeLineBreakMode,
    ChangeShrinkToFit,
    ChangeMinimumFontSize,
    ChangeBaselineAdjustment,
    ChangeAlignment,
    ChangeTextColor,
};

// Gives the label a starting state in which the coming change alters the picture. The test fails
// if the pictures before and after are equal, so each special case here exists to make one
// property matter.
void setUpLabel(UILabel &label, LabelChange change)
{
    // The height case starts 20 points high and grows to 60, so that lines which did not fit
    // before can appear.
    label.setFrame(CGRectMake(0, 0, 120, change == ChangeFrameHeight ? 20 : 44));
    label.setFont(UIFont::systemFontOfSize(16));
    // A short text shows where it is aligned.
    label.setText(change == ChangeAlignment
            ? QStringLiteral("Sereno")
            : QStringLiteral("Pioggia debole alternata a schiarite"));
    // With a limit of one line a taller frame would reveal no more text, so the height case lifts
    // the limit with 0.
    label.setNumberOfLines(change == ChangeFrameHeight ? 0 : 1);
    // The minimum size and the baseline adjustment take effect on a font that is being shrunk, so
    // shrinking is already on for these two.
    label.setAdjustsFontSizeToFitWidth(
        change == ChangeMinimumFontSize || change == ChangeBaselineAdjustment);
}

// Changes one property and nothing else. It is run on a label that has already been painted and on
// a fresh one, so its result must depend on the change alone.
void changeLabel(UILabel &label, LabelChange change)
{
    switch (change) {
    case ChangeText:
        label.setText(QStringLiteral("Vento forte"));
        break;
    case ChangeFont:
        label.setFont(UIFont::boldSystemFontOfSize(13));
        break;
    case ChangeFrameWidth:
        // The height stays at 44, so the difference comes from the 50 points of width that are
        // lost.
        label.setFrame(CGRectMake(0, 0, 70, 44));
        break;
    case ChangeFrameHeight:
        label.setFrame(CGRectMake(0, 0, 120, 60));
        break;
    case ChangeNumberOfLines:
        // The starting text is too wide for 120 points, so a second line has words to show.
        label.setNumberOfLines(2);
        break;
    case ChangeLineBreakMode:
        // The same overlong line now loses its beginning instead of its end.
        label.setLineBreakMode(UILineBreakModeHeadTruncation);
        break;
    case ChangeShrinkToFit:
        label.setAdjustsFontSizeToFitWidth(true);
        break;
    case ChangeMinimumFontSize:
        // The font starts at 16 points, so this floor leaves at most two points of shrinking
        // before the text has to be cut.
        label.setMinimumFontSize(14);
        break;
    case ChangeBaselineAdjustment:
        label.setBaselineAdjustment(UIBaselineAdjustmentNone);
        break;
    case ChangeAlignment:
        // The short text leaves free space in the 120 points; a text that filled the line would
        // hardly move.
        label.setTextAlignment(UITextAlignmentRight);
        break;
    case ChangeTextColor:
        label.setTextColor(UIColor::redColor());
        break;
    }
}

// Stops at the first match and returns false for an empty picture. A negated call therefore states
// that no pixel of the whole picture matches.
bool hasPixel(const QImage &img, std::function<bool(QRgb)> pred)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (pred(img.pixel(x, y)))
                return true;
    return false;
}

// Half-point stripes and a ring with a stroke reaching past the box: a
// rendering made for one scale shows at another as blurred or cut.
const char kStripes[]
    = "<svg xmlns='http://www.w3.org/2000/svg' width='12' height='10' viewBox='0 0 12 10'>"
      "<rect x='1' y='0' width='0.5' height='10' fill='#000'/>"
      "<rect x='3' y='0' width='0.5' height='10' fill='#c00'/>"
      "<rect x='5.25' y='0' width='0.5' height='10' fill='#00c'/>"
      "<circle cx='9' cy='5' r='3' fill='none' stroke='#080' stroke-width='2'/>"
      "<path d='M0 10L12 0' stroke='#000' stroke-width='0.6'/></svg>";

} // namespace

// Records the actions a control sends.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // Slot names in the order they were called, so a comparison with a list checks the order as
    // well as the number of calls.
    QStringList calls;
    // Set by tapped() alone; the slots without an argument leave it as it was.
    QObject *lastSender = nullptr;
    // Optional hook with which a test acts from inside the tap, for instance to release the
    // sender.
    std::function<void(UIButton *)> onTap;
public slots:
    // Registered as "tapped:", where the colon stands for the sender argument. The slots down and
    // outside take none and are registered without a colon.
    void tapped(UIButton *sender)
    {
        // The call is recorded before the hook runs, so the record is complete whatever the hook
        // does to the sender.
        calls << QStringLiteral("tapped");
        lastSender = sender;
        if (onTap)
            onTap(sender);
    }
    void down() { calls << QStringLiteral("down"); }
    void outside() { calls << QStringLiteral("outside"); }
};

// Qt Test runs the private slots as tests, apart from the reserved names: initTestCase and
// cleanupTestCase run once around them all, init runs before each test and each data row, and a
// slot ending in _data fills the table for its namesake.
class TstUIControls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // A spinner or fading glow left over from one test would otherwise fire in the next and upset
    // its count of pending steps.
    void init() { PlatformScheduler::clear(); }
    // The temporary directory is deleted with the test object, so the bundle path must not go on
    // pointing at it.
    void cleanupTestCase() { NSBundle::setBundlePath(QString()); }

    void fontNames_data();
    void fontNames();
    void fontHasHelveticaWidths_data();
    void fontHasHelveticaWidths();
    void labelShrinksToFit_data();
    void labelShrinksToFit();
    void labelDrawsPlainText();
    void labelLinesAndTruncation_data();
    void labelLinesAndTruncation();
    void labelAlignment_data();
    void labelAlignment();
    void labelColoursAndShadow();
    void labelSizeToFit();
    void labelRepaintsWhatChanged_data();
    void labelRepaintsWhatChanged();
    void textMeasuredInABox_data();
    void textMeasuredInABox();
    void imagesFromBundle();
    void imageViewContentModes_data();
    void imageViewContentModes();
    void imageSharpAtEachSizeAndScale_data();
    void imageSharpAtEachSizeAndScale();
    void imageViewShowsItsNewPicture();
    void patternBackground();
    void buttonStateFallback_data();
    void buttonStateFallback();
    void buttonTouchUpInside_data();
    void buttonTouchUpInside();
    void buttonDisabledAndGoneTargets();
    void buttonReleasedByItsOwnAction();
    void buttonGlowAndRoundedRect();
    void activityIndicator();
    void activityIndicatorTicksOnlyWhenShown_data();
    void activityIndicatorTicksOnlyWhenShown();

private:
    // Deletes its directory when destroyed. It is a member so that the pictures exist for as long
    // as the tests can ask for them.
    QTemporaryDir m_bundle;
};

void TstUIControls::initTestCase()
{
    // From here on time passes when a test advances the clock, so animation steps can be checked
    // without waiting.
    PlatformClock::useVirtualTime(1'700'000'000);
    // A bundle of our own pictures: a 4 x 2 red PNG, its 8 x 4 "@2x" twin
    // for another name, and an SVG of 10 x 20.
    QVERIFY(m_bundle.isValid());
    // Names are looked up inside this folder of the bundle, so the pictures must be written here
    // to be found.
    QDir(m_bundle.path()).mkpath("images");
    // Twice as wide as high on purpose: with a square picture, scale to fill, aspect fit and
    // aspect fill would all give the same rectangle.
    QImage red(4, 2, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(m_bundle.filePath("images/rosso.png")));
    QImage blue(8, 4, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    // No plain blu.png exists, so a lookup of "blu" succeeds only by finding the "@2x" file.
    QVERIFY(blue.save(m_bundle.filePath("images/blu@2x.png")));
    QFile svg(m_bundle.filePath("images/freccia.svg"));
    QVERIFY(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='20' viewBox='0 0 10 20'>"
              "<rect width='10' height='20' fill='#00ff00'/></svg>");
    // Closing writes out the buffered bytes; the file is read by name later.
    svg.close();
    QFile stripes(m_bundle.filePath("images/righe.svg"));
    QVERIFY(stripes.open(QIODevice::WriteOnly));
    stripes.write(kStripes);
    stripes.close();
    // One black pixel at the top left and three white ones. The tile serves as a repeating pattern
    // and as a tiny raster to be stretched.
    QImage tile(2, 2, QImage::Format_ARGB32);
    tile.fill(Qt::white);
    tile.setPixel(0, 0, qRgb(0, 0, 0));
    QVERIFY(tile.save(m_bundle.filePath("images/scacchi.png")));
    // The path is set once the files are there, and the cache is cleared after it so that no
    // earlier lookup can answer for a name in this bundle.
    NSBundle::setBundlePath(m_bundle.path());
    UIImage::clearCache();
}

void TstUIControls::fontNames_data()
{
    // The name is what the caller asks for; the other columns describe the face that must be used
    // to draw it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    // The phone's faces are drawn with the metric-compatible URW faces.
    QTest::newRow("Helvetica") << "Helvetica"
                               << "Nimbus Sans" << false << false;
    QTest::newRow("Helvetica-Bold") << "Helvetica-Bold"
                                    << "Nimbus Sans" << true << false;
    QTest::newRow("Helvetica-BoldOblique") << "Helvetica-BoldOblique"
                                           << "Nimbus Sans" << true << true;
    QTest::newRow("Arial-BoldMT") << "Arial-BoldMT"
                                  << "Nimbus Sans" << true << false;
    // A serif name must lead to the serif face and a fixed-width name to the fixed-width one; the
    // sans face is not the answer to everything.
    QTest::newRow("Georgia-Italic") << "Georgia-Italic"
                                    << "Nimbus Roman" << false << true;
    QTest::newRow("Courier") << "Courier"
                             << "Nimbus Mono PS" << false << false;
    // An unknown family falls back to the sans face, but the "-Bold" in its name is still
    // honoured.
    QTest::newRow("unknown") << "Nonesuch-Bold"
                             << "Nimbus Sans" << true << false;
}

void TstUIControls::fontNames()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    const UIFont f = UIFont::fontWithNameSize(name, 14);
    QCOMPARE(f.pointSize(), 14.0);
    // The font goes on reporting the name it was asked for, even though another family draws it.
    QCOMPARE(f.fontName(), name);
    // This is the family requested from Qt. Qt would quietly substitute a missing one, which is
    // why the resolved family is checked separately below.
    QCOMPARE(f.toQFont().family(), family);
    QCOMPARE(f.isBold(), bold);
    QCOMPARE(f.isItalic(), italic);
    // Installed, not substituted (Qt names the foundry where a family has several).
    QVERIFY2(QFontInfo(f.toQFont()).family().startsWith(family),
        qPrintable(QFontInfo(f.toQFont()).family()));
    QVERIFY(UIFont::boldSystemFontOfSize(16).isBold());
    // One point is one pixel in the QFont; the scale of the device is applied when painting.
    QCOMPARE(UIFont::systemFontOfSize(16).toQFont().pixelSize(), 16);
}

void TstUIControls::fontHasHelveticaWidths_data()
{
    // Advance widths summed from Helvetica's own metrics, in 1/1000 em: the
    // label widths of the screens were chosen for them.
    QTest::addColumn<QString>("name");
    // The texts are summed without kerning. At 14 points "Precipitazioni" comes to 5946 * 14 /
    // 1000, about 83.2 points.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("regular") << "Helvetica"
                             << "Precipitazioni" << 5946;
    QTest::newRow("regular, blank") << "Helvetica"
                                    << "Waxing gibbous" << 7114;
    QTest::newRow("bold") << "Helvetica-Bold"
                          << "HourWeather" << 6278;
}

void TstUIControls::fontHasHelveticaWidths()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, width);
    // At a size of 1000 one em is 1000 pixels, so the measured advance is directly in the units of
    // the table.
    QFont f = UIFont::fontWithNameSize(name, 1000).toQFont();
    // The expected sums hold plain advances, and pair corrections would shift the measured width
    // away from them.
    f.setKerning(false);
    const qreal measured = QFontMetricsF(f).horizontalAdvance(text);
    // Half a percent is allowed: for 5946 the result may be off by about 29.7 units.
    QVERIFY2(qAbs(measured - width) <= width * 0.005,
        qPrintable(QStringLiteral("%1 is %2 wide, not %3").arg(text).arg(measured).arg(width)));
    // Lines stand as far apart as on the phone: three lines of 12 points fit
    // a box of 50.
    const UIFont small = UIFont::fontWithNameSize(name, 12);
    // For 12 points the line height must lie between 12 and 13.8, so three lines take at most
    // about 41.4 of the 50 points.
    QVERIFY(small.lineHeight() >= 12 && small.lineHeight() <= 12 * 1.15 + 0.01);
    // The widest row is about 85 points at this size, far below 300, so no line wraps and the
    // height comes from the two explicit breaks alone.
    QCOMPARE(UIStringDrawing::sizeWithFontConstrainedToSizeLineBreakMode(
                 text + "\n" + text + "\n" + text, small, QSizeF(300, 50), UILineBreakModeWordWrap)
                 .height(),
        3 * UIStringDrawing::lineHeight(small));
}

void TstUIControls::labelShrinksToFit_data()
{
    // The column "shrinks" expects a size below 25, and "truncated" expects a line that ends with
    // an ellipsis. Both can be true: the font shrinks to its floor first and the text is cut after
    // that.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("minimum");
    QTest::addColumn<bool>("shrinks");
    QTest::addColumn<bool>("truncated");
    QTest::newRow("fits at full size") << "Roma" << 200.0 << 10.0 << false << false;
    QTest::newRow("shrinks to fit") << "Reggio nell'Emilia" << 110.0 << 10.0 << true << false;
    QTest::newRow("at the minimum, then cut")
        << "Castelnuovo di Garfagnana, Lucca" << 60.0 << 10.0 << true << true;
    // A minimum of 0 sets no floor of its own and must not switch shrinking off.
    QTest::newRow("minimum 0 still shrinks")
        << "Reggio nell'Emilia" << 110.0 << 0.0 << true << false;
    // A long road section in a narrow row: cut at a readable size, not drawn
    // at a few points.
    QTest::newRow("minimum 0 stops at a readable size")
        << "Allacciamento A1 Milano-Napoli - Diramazione Roma Nord" << 120.0 << 0.0 << true << true;
    QTest::newRow("minimum below readable")
        << "Allacciamento A1 Milano-Napoli - Diramazione Roma Nord" << 120.0 << 4.0 << true << true;
}

void TstUIControls::labelShrinksToFit()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QFETCH(qreal, minimum);
    QFETCH(bool, shrinks);
    QFETCH(bool, truncated);
    UILabel label(CGRectMake(0, 0, width, 30));
    // 25 points is the full size against which the "shrinks" column is judged.
    label.setFont(UIFont::boldSystemFontOfSize(25));
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumFontSize(minimum);
    label.setText(text);
    const qreal size = label.actualFontSize();
    QCOMPARE(size < 25, shrinks);
    // The lower bound of 1 gives the rows with a minimum of 0 something to be tested against.
    QVERIFY(size >= qMax<qreal>(minimum, 1));
    const auto lines = label.visibleLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().width <= width);
    // 0x2026 is the single ellipsis character, not three dots.
    QCOMPARE(lines.first().text.endsWith(QChar(0x2026)), truncated);
    // Text is cut only once the font is at its floor, which is the larger of the minimum and 9: a
    // minimum of 10 gives 10, while 0 and 4 both give 9.
    if (truncated)
        QCOMPARE(size, qMax<qreal>(minimum, 9));
    else
        QCOMPARE(lines.first().text, text);
    // A larger font would not have fitted (it shrinks no more than needed).
    if (shrinks && !truncated) {
        // A font one point larger must be too wide, so the label may not stop more than one point
        // below the largest size that fits.
        const UIFont bigger = UIFont::boldSystemFontOfSize(size + 1);
        QVERIFY(UIStringDrawing::sizeWithFont(text, bigger).width() > width);
    }
    // Without the switch the font stays and the text is cut.
    label.setAdjustsFontSizeToFitWidth(false);
    // The same label is used again, so a size kept from the shrunken layout would show up here.
    QCOMPARE(label.actualFontSize(), 25.0);
}

void TstUIControls::labelDrawsPlainText()
{
    UILabel markup(CGRectMake(0, 0, 200, 30)), plain(CGRectMake(0, 0, 200, 30));
    markup.setText(QStringLiteral("<b>x</b>"));
    plain.setText(QStringLiteral("x"));
    // The text must come back character for character, with the tags unparsed.
    QCOMPARE(markup.visibleLines().first().text, QStringLiteral("<b>x</b>"));
    const auto spanMarkup = inkSpan(markup.renderToImage(1));
    const auto spanPlain = inkSpan(plain.renderToImage(1));
    // A blank picture would give a span of 0, and the comparison below would then demand next to
    // nothing.
    QVERIFY(spanPlain.first >= 0);
    // The brackets and tag names are drawn: far wider than the x alone.
    QVERIFY2(spanMarkup.second - spanMarkup.first > 5 * (spanPlain.second - spanPlain.first),
        qPrintable(QStringLiteral("%1..%2 vs %3..%4")
                       .arg(spanMarkup.first)
                       .arg(spanMarkup.second)
                       .arg(spanPlain.first)
                       .arg(spanPlain.second)));
    // An entity is not decoded either.
    markup.setText(QStringLiteral("&amp;"));
    QCOMPARE(markup.visibleLines().first().text, QStringLiteral("&amp;"));
}

void TstUIControls::labelLinesAndTruncation_data()
{
    // The value 0 stands for no limit on the number of lines; the height of the label, 200 points
    // in this test, then sets the bound.
    QTest::addColumn<int>("numberOfLines");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    const QString longText = QStringLiteral("Pioggia debole alternata a schiarite nel pomeriggio");
    QTest::newRow("explicit break, two lines")
        << 2 << int(UILineBreakModeTailTruncation) << "Lun\n12" << QStringList { "Lun", "12" };
    // With a single line the break in the text turns into a blank and does not end the line.
    QTest::newRow("one line joins breaks")
        << 1 << int(UILineBreakModeClip) << "Lun\n12" << QStringList { "Lun 12" };
    QTest::newRow("wraps at words, tail cut")
        << 2 << int(UILineBreakModeTailTruncation) << longText
        << QStringList { "Pioggia debole", "alternata a schiarite…" };
    QTest::newRow("unlimited lines within the height")
        << 0 << int(UILineBreakModeWordWrap) << longText
        << QStringList { "Pioggia debole", "alternata a schiarite", "nel pomeriggio" };
    // The lone ellipsis is not the expected text but a marker that sends the test into its branch
    // for head truncation.
    QTest::newRow("one line, head cut")
        << 1 << int(UILineBreakModeHeadTruncation) << longText << QStringList { "…" };
}

void TstUIControls::labelLinesAndTruncation()
{
    QFETCH(int, numberOfLines);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    UILabel label(CGRectMake(0, 0, 140, 200));
    label.setFont(UIFont::systemFontOfSize(14));
    label.setNumberOfLines(numberOfLines);
    label.setLineBreakMode(UILineBreakMode(mode));
    label.setText(text);
    QStringList got;
    for (const auto &l : label.visibleLines()) {
        got << l.text;
        // The cut lines are measured too, so the ellipsis itself has to fit within the 140 points.
        QVERIFY(l.width <= 140);
    }
    if (lines == QStringList { "…" }) {
        // Head truncation: one line that starts with the ellipsis and ends the text.
        QCOMPARE(got.size(), 1);
        QVERIFY(got.first().startsWith(QChar(0x2026)));
        // What follows the ellipsis must be an unbroken end of the text. How many characters
        // remain depends on the font and is left open.
        QVERIFY(text.endsWith(got.first().mid(1)));
        return;
    }
    // Word wrapping may place the break one word differently with other font
    // metrics; the truncation and the line count are what matter.
    QCOMPARE(got.size(), lines.size());
    QCOMPARE(got.first(), lines.first());
    // The last line is compared by whether it ends in an ellipsis, not by its words.
    QCOMPARE(got.last().endsWith(QChar(0x2026)), lines.last().endsWith(QChar(0x2026)));
}

void TstUIControls::labelAlignment_data()
{
    QTest::addColumn<int>("alignment");
    // Bounds in pixels for the dark columns, on a label 200 pixels wide at scale 1. The centred
    // text, for example, must stay within 20 pixels either side of 100.
    QTest::addColumn<int>("minInk");
    QTest::addColumn<int>("maxInk");
    QTest::newRow("left") << int(UITextAlignmentLeft) << 0 << 40;
    QTest::newRow("centre") << int(UITextAlignmentCenter) << 80 << 120;
    QTest::newRow("right") << int(UITextAlignmentRight) << 160 << 200;
}

void TstUIControls::labelAlignment()
{
    QFETCH(int, alignment);
    QFETCH(int, minInk);
    QFETCH(int, maxInk);
    UILabel label(CGRectMake(0, 0, 200, 30));
    label.setText(QStringLiteral("22°"));
    label.setTextAlignment(UITextAlignment(alignment));
    const auto span = inkSpan(label.renderToImage(1));
    // A label that painted nothing gives -1 and so fails even the left row, whose lower bound is
    // 0.
    QVERIFY2(span.first >= minInk && span.second <= maxInk,
        qPrintable(QStringLiteral("%1..%2").arg(span.first).arg(span.second)));
    // The text rect holds the ink, and a label with no text has none.
    const QRectF text = label.textRectForBoundsLimitedToNumberOfLines(label.bounds(), 0);
    QVERIFY(text.width() > 0 && text.height() > 0 && label.bounds().contains(text));
    // Ink is counted in whole pixel columns while the rectangle has fractions, so its edges are
    // rounded outwards before the comparison.
    QVERIFY2(span.first >= std::floor(text.left()) && span.second <= std::ceil(text.right()),
        qPrintable(QStringLiteral("%1..%2 outside %3..%4")
                       .arg(span.first)
                       .arg(span.second)
                       .arg(text.left())
                       .arg(text.right())));
    label.setText(QString());
    QVERIFY(label.textRectForBoundsLimitedToNumberOfLines(label.bounds(), 0).isEmpty());
}

void TstUIControls::labelColoursAndShadow()
{
    UILabel label(CGRectMake(0, 0, 100, 30));
    // Without a background the pixels around the letters are transparent, so an opaque white or
    // black pixel must come from the text.
    label.setBackgroundColor(UIColor::clearColor());
    label.setFont(UIFont::boldSystemFontOfSize(20));
    // Broad bold strokes cover whole pixels, so the nearly pure colours asked for below are
    // reached in spite of smoothed edges.
    label.setText(QStringLiteral("MMM"));
    label.setTextColor(UIColor::whiteColor());
    label.setHighlightedTextColor(UIColor::blackColor());
    auto isWhite = [](QRgb p) { return qAlpha(p) == 255 && qGray(p) > 240; };
    // The test for full alpha matters here: a transparent pixel has a gray value of 0 and would
    // otherwise pass for black.
    auto isBlack = [](QRgb p) { return qAlpha(p) == 255 && qGray(p) < 15; };
    auto isRed = [](QRgb p) { return qAlpha(p) > 200 && qRed(p) > 200 && qGreen(p) < 50; };
    QImage img = label.renderToImage(1);
    QVERIFY(hasPixel(img, isWhite));
    QVERIFY(!hasPixel(img, isBlack));
    label.setHighlighted(true);
    img = label.renderToImage(1);
    QVERIFY(hasPixel(img, isBlack));
    QVERIFY(!hasPixel(img, isWhite));
    label.setHighlighted(false);
    // Shows that no red is present beforehand, so the red found later must come from the shadow.
    QVERIFY(!hasPixel(label.renderToImage(1), isRed));
    label.setShadowColor(UIColor::redColor());
    // The offset lets the shadow stand out from behind the letters, which would cover much of it
    // if it lay directly beneath them.
    label.setShadowOffset(QSizeF(-2, -2));
    QVERIFY(hasPixel(label.renderToImage(1), isRed));
    // A new label paints its white background.
    UILabel fresh(CGRectMake(0, 0, 10, 10));
    // qRgb sets alpha to 255, so this asks for opaque white and not merely for a light colour.
    QCOMPARE(fresh.renderToImage(1).pixel(5, 5), qRgb(255, 255, 255));
    QVERIFY(!fresh.isUserInteractionEnabled());
}

void TstUIControls::labelSizeToFit()
{
    UILabel label(CGRectMake(10, 20, 300, 100));
    label.setFont(UIFont::systemFontOfSize(14));
    label.setText(QStringLiteral("Vento"));
    label.sizeToFit();
    const QSizeF one
        = UIStringDrawing::sizeWithFont(QStringLiteral("Vento"), UIFont::systemFontOfSize(14));
    // The origin must stay at (10, 20) while the size shrinks from 300 x 100 to exactly the
    // measured text.
    QCOMPARE(label.frame(), QRectF(QPointF(10, 20), one));
    // Several lines wrap within the present width.
    label.setFrame(CGRectMake(10, 20, 60, 10));
    label.setNumberOfLines(0);
    label.setText(QStringLiteral("Vento forte da nord"));
    label.sizeToFit();
    QVERIFY(label.frame().width() <= 60);
    // At least three lines are expected at this width; half a point is left for rounding.
    QVERIFY(label.frame().height() >= 3 * UIStringDrawing::lineHeight(label.font()) - 0.5);
    // The static measure must agree with what sizeToFit has just done, since both answer how large
    // a text is within 60 points.
    QCOMPARE(UILabel::sizeOfText(QStringLiteral("Vento forte da nord"), label.font(), 60),
        label.frame().size());
}

void TstUIControls::labelRepaintsWhatChanged_data()
{
    // The enum is stored as int and cast back in the test.
    QTest::addColumn<int>("change");
    QTest::newRow("text") << int(ChangeText);
    QTest::newRow("font") << int(ChangeFont);
    QTest::newRow("narrower frame cuts the text") << int(ChangeFrameWidth);
    QTest::newRow("taller frame holds more lines") << int(ChangeFrameHeight);
    QTest::newRow("number of lines") << int(ChangeNumberOfLines);
    QTest::newRow("line break mode") << int(ChangeLineBreakMode);
    QTest::newRow("shrink to fit") << int(ChangeShrinkToFit);
    QTest::newRow("minimum font size") << int(ChangeMinimumFontSize);
    QTest::newRow("baseline adjustment") << int(ChangeBaselineAdjustment);
    QTest::newRow("alignment") << int(ChangeAlignment);
    QTest::newRow("text colour") << int(ChangeTextColor);
}

void TstUIControls::labelRepaintsWhatChanged()
{
    QFETCH(int, change);
    // A label painted (at the phone's scale and at 1), then changed, paints
    // just what a new label with the final properties paints.
    UILabel label;
    setUpLabel(label, LabelChange(change));
    // Kept for the last check, and it also makes the label lay out and paint itself before the
    // change.
    const QImage before = label.renderToImage(2);
    // The picture is thrown away. The call is there so that the label has been painted at scale 1
    // too, and anything kept from that paint must also give way to the change.
    label.renderToImage(1);
    changeLabel(label, LabelChange(change));
    UILabel fresh;
    setUpLabel(fresh, LabelChange(change));
    // The fresh label gets the same two steps but is painted after them, so it has nothing out of
    // date to show.
    changeLabel(fresh, LabelChange(change));
    for (const qreal scale : { 2.0, 1.0 }) {
        const QImage expected = fresh.renderToImage(scale);
        const QImage got = label.renderToImage(scale);
        // No tolerance: the same code paints the same properties, so any difference would be left
        // over from the earlier paint.
        QCOMPARE(maxDifference(got, expected), 0);
    }
    // Guards the test itself: a change without visible effect would make the comparisons above
    // pass even if the label never repainted.
    QVERIFY(maxDifference(before, label.renderToImage(2)) > 0);
    QCOMPARE(label.visibleLines().size(), fresh.visibleLines().size());
    QCOMPARE(label.visibleLines().first().text, fresh.visibleLines().first().text);
    QCOMPARE(label.actualFontSize(), fresh.actualFontSize());
}

void TstUIControls::textMeasuredInABox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    // Given in lines rather than points because the line height depends on the font.
    QTest::addColumn<qreal>("heightInLines"); // 0: a box 9,999 points high
    QTest::addColumn<int>("lines");
    // True where the number of wrapped lines depends on font metrics, so that "lines" is a lower
    // bound and not an exact count.
    QTest::addColumn<bool>("atLeast");
    const QString longText = QStringLiteral("Pioggia debole alternata a schiarite nel pomeriggio");
    QTest::newRow("one short line") << QStringLiteral("Vento") << 300.0 << 0.0 << 1 << false;
    QTest::newRow("line breaks") << QStringLiteral("Lun\nMar\nMer") << 300.0 << 0.0 << 3 << false;
    // A box of 2.5 lines holds two whole lines; the half line is not counted.
    QTest::newRow("height keeps the lines that fit")
        << QStringLiteral("Lun\nMar\nMer") << 300.0 << 2.5 << 2 << false;
    QTest::newRow("wraps within the width") << longText << 80.0 << 0.0 << 3 << true;
    QTest::newRow("a box lower than a line still holds one")
        << longText << 80.0 << 0.3 << 1 << false;
}

void TstUIControls::textMeasuredInABox()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QFETCH(qreal, heightInLines);
    QFETCH(int, lines);
    QFETCH(bool, atLeast);
    const UIFont font = UIFont::systemFontOfSize(14);
    const qreal lh = UIStringDrawing::lineHeight(font);
    // A box of 2.5 lines is 2.5 * lh points high, while 0 turns into 9999, high enough not to
    // limit these texts.
    const qreal height = heightInLines > 0 ? heightInLines * lh : 9999;
    const QSizeF size = UIStringDrawing::sizeWithFontConstrainedToSizeLineBreakMode(
        text, font, QSizeF(width, height), UILineBreakModeWordWrap);

    QVERIFY(size.width() > 0);
    QVERIFY2(size.width() <= width, qPrintable(QString::number(size.width())));
    // Whole lines, as many as the text needs within the box.
    const qreal measured = size.height() / lh;
    // Rounding to a whole number of lines and multiplying back must give the same height. With a
    // line height of 16, 32 passes as two lines and 40 would fail.
    QCOMPARE(qRound(measured) * lh, size.height());
    if (atLeast)
        QVERIFY2(qRound(measured) >= lines, qPrintable(QString::number(measured)));
    else
        QCOMPARE(qRound(measured), lines);
    // The height may exceed the box in one case: a box lower than a line still yields one line, so
    // the bound is then lh.
    QVERIFY(size.height() <= qMax(height, lh));
}

void TstUIControls::imagesFromBundle()
{
    // The name works without its extension and, below, with it.
    const UIImage png = UIImage::imageNamed(QStringLiteral("rosso"));
    QVERIFY(!png.isNull());
    QCOMPARE(png.size(), QSizeF(4, 2));
    QVERIFY(UIImage::imageNamed(QStringLiteral("rosso.png")).size() == QSizeF(4, 2));
    // Twice the pixels per point.
    const UIImage retina = UIImage::imageNamed(QStringLiteral("blu"));
    // The file has 8 x 4 pixels; at two pixels per point that makes 4 x 2 points.
    QCOMPARE(retina.size(), QSizeF(4, 2));
    QCOMPARE(retina.scale(), 2.0);
    // An SVG has its size in points and draws sharp at any scale.
    const UIImage svg = UIImage::imageNamed(QStringLiteral("freccia"));
    QVERIFY(svg.isVector());
    QCOMPARE(svg.size(), QSizeF(10, 20));
    // Three pixels per point turn 10 x 20 points into 30 x 60 pixels, drawn from the shapes and
    // not enlarged from a smaller picture.
    const QImage big = svg.toQImage(3);
    QCOMPARE(big.size(), QSize(30, 60));
    QCOMPARE(big.pixel(15, 30), qRgb(0, 255, 0));
    // Missing or outside names give a null image that draws nothing.
    QVERIFY(UIImage::imageNamed(QStringLiteral("nessuna")).isNull());
    // This path would lead back to an existing picture if a name could leave the images folder, so
    // a null image shows that such names are refused.
    QVERIFY(UIImage::imageNamed(QStringLiteral("../images/rosso")).isNull());
    UIImageView v(UIImage::imageNamed(QStringLiteral("nessuna")));
    // A view built from a null image takes an empty frame at the origin.
    QCOMPARE(v.frame(), QRectF());
    // Bytes that cannot be decoded also give a null image.
    QVERIFY(UIImage::imageWithData(QByteArray("not a picture")).isNull());
}

void TstUIControls::imageViewContentModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRectF>("rect");
    // A 4 x 2 picture in 40 x 40 bounds.
    QTest::newRow("scale to fill") << int(UIViewContentModeScaleToFill) << QRectF(0, 0, 40, 40);
    // The scale is the smaller of 40/4 = 10 and 40/2 = 20, which gives 40 x 20, centred at y = (40
    // - 20) / 2 = 10.
    QTest::newRow("aspect fit") << int(UIViewContentModeScaleAspectFit) << QRectF(0, 10, 40, 20);
    // The scale is the larger one, 20, which gives 80 x 40. The surplus is split between both
    // sides, so x = (40 - 80) / 2 = -20.
    QTest::newRow("aspect fill") << int(UIViewContentModeScaleAspectFill) << QRectF(-20, 0, 80, 40);
    // Unscaled, with the free space halved: (40 - 4) / 2 = 18 and (40 - 2) / 2 = 19.
    QTest::newRow("centre") << int(UIViewContentModeCenter) << QRectF(18, 19, 4, 2);
    QTest::newRow("top left") << int(UIViewContentModeTopLeft) << QRectF(0, 0, 4, 2);
    QTest::newRow("bottom right") << int(UIViewContentModeBottomRight) << QRectF(36, 38, 4, 2);
}

void TstUIControls::imageViewContentModes()
{
    QFETCH(int, mode);
    QFETCH(QRectF, rect);
    UIImageView v(CGRectMake(0, 0, 40, 40));
    v.setImage(UIImage::imageNamed(QStringLiteral("rosso")));
    v.setContentMode(UIViewContentMode(mode));
    QCOMPARE(v.imageRect(), rect);
    const QImage img = v.renderToImage(1);
    // Aspect fill reaches beyond the view, so the sample point is taken from the part of the
    // rectangle that lies within the bounds.
    const QPointF inside = rect.intersected(QRectF(0, 0, 40, 40)).center();
    QCOMPARE(img.pixel(inside.toPoint()), qRgb(255, 0, 0));
    // For the unscaled modes the pixel near the lower left corner must stay clear unless the
    // picture covers it. The point (1.5, 39.5) is the centre of pixel (1, 39).
    if (rect.width() < 40)
        QCOMPARE(qAlpha(img.pixel(1, 39)) == 0 || rect.contains(QPointF(1.5, 39.5)), true);
}

void TstUIControls::imageSharpAtEachSizeAndScale_data()
{
    QTest::addColumn<QString>("name");
    // Sizes and scales are paired by index, one pair for each paint of the same view, so both
    // lists need the same length.
    QTest::addColumn<QList<qreal>>("sizes"); // the view's width in points, at each paint
    QTest::addColumn<QList<qreal>>("scales"); // pixels per point, at each paint
    QTest::addColumn<qreal>("left"); // where the view starts in its superview
    QTest::newRow("drawing at 1x then 2x")
        << "righe" << QList<qreal> { 12, 12 } << QList<qreal> { 1, 2 } << 0.0;
    QTest::newRow("drawing at 2x then 1x")
        << "righe" << QList<qreal> { 12, 12 } << QList<qreal> { 2, 1 } << 0.0;
    // Returning to the first scale matters: a rendering kept from 3x must not be used for the last
    // paint.
    QTest::newRow("drawing at 1x, 3x, 1x")
        << "righe" << QList<qreal> { 12, 12, 12 } << QList<qreal> { 1, 3, 1 } << 0.0;
    QTest::newRow("drawing small then large")
        << "righe" << QList<qreal> { 12, 24, 12 } << QList<qreal> { 2, 2, 2 } << 0.0;
    // A quarter point lies between pixels at all three scales, so smoothed edges must match as
    // well as whole pixels.
    QTest::newRow("drawing off the pixel grid")
        << "righe" << QList<qreal> { 12, 12, 12 } << QList<qreal> { 1, 1.5, 2 } << 0.25;
    // Five other widths come between the first paint at 12 and the last, so the last one has to be
    // right whether its rendering was kept or has to be made again.
    QTest::newRow("more sizes than are kept")
        << "righe" << QList<qreal> { 12, 14, 16, 18, 20, 22, 12 }
        << QList<qreal> { 2, 2, 2, 2, 2, 2, 2 } << 0.0;
    QTest::newRow("stretched raster at 1x then 2x")
        << "scacchi" << QList<qreal> { 8, 8 } << QList<qreal> { 1, 2 } << 0.0;
    QTest::newRow("stretched raster off the grid")
        << "scacchi" << QList<qreal> { 8, 10 } << QList<qreal> { 2, 2 } << 0.5;
}

void TstUIControls::imageSharpAtEachSizeAndScale()
{
    QFETCH(QString, name);
    QFETCH(QList<qreal>, sizes);
    QFETCH(QList<qreal>, scales);
    QFETCH(qreal, left);
    const UIImage image = UIImage::imageNamed(name);
    QVERIFY(!image.isNull());
    // The reference is loaded straight from the file, so it does not pass through the code under
    // test.
    const QString file = UIImage::bundlePathForImageNamed(name);
    QSvgRenderer svg;
    QImage raster;
    if (image.isVector())
        QVERIFY(svg.load(file));
    else
        QVERIFY(raster.load(file));
    // Wider views run past this box: at a width of 24 the picture is 20 points high and is cut at
    // 12. The reference has the same size and is cut in the same way.
    UIView holder(CGRectMake(0, 0, 30, 12));
    auto *view = new UIImageView(CGRectMake(left, 0, 12, 10));
    view->setImage(image);
    holder.addSubview(view);
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const qreal width = sizes.at(i), scale = scales.at(i);
        const QSizeF points(width, width * image.size().height() / image.size().width());
        // One view is resized throughout, so renderings from earlier rounds are there to be used
        // by mistake.
        view->setFrame(QRectF(QPointF(left, 0), points));
        // The picture as drawn straight onto the device at this size and scale.
        QImage expected(holder.renderToImage(scale).size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter p(&expected);
        // With the painter scaled, the target rectangle can be given in points, offset included.
        p.scale(scale, scale);
        const QRectF target(QPointF(left, 0), points);
        if (image.isVector()) {
            svg.render(&p, target);
        } else {
            // Smooth scaling is what the view is held to when it stretches a raster.
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, raster);
        }
        p.end();
        const QImage got = holder.renderToImage(scale);
        // A difference of 3 out of 255 leaves room for rounding in the blending; a blurred or
        // shifted stripe would differ by far more.
        QVERIFY2(maxDifference(got, expected) <= 3,
            qPrintable(QStringLiteral("paint %1 (%2 points at %3x) is off by %4")
                           .arg(i)
                           .arg(width)
                           .arg(scale)
                           .arg(maxDifference(got, expected))));
    }
}

void TstUIControls::imageViewShowsItsNewPicture()
{
    // A picture stretched (and so kept rendered) gives way to the next one,
    // and to its highlighted twin.
    UIImageView view(CGRectMake(0, 0, 20, 20));
    view.setImage(UIImage::imageNamed(QStringLiteral("rosso")));
    // At scale 2 the view has 40 x 40 pixels, so (20, 20) is at its middle.
    QCOMPARE(view.renderToImage(2).pixel(20, 20), qRgb(255, 0, 0));
    view.setImage(UIImage::imageNamed(QStringLiteral("blu")));
    QCOMPARE(view.renderToImage(2).pixel(20, 20), qRgb(0, 0, 255));
    // Setting the second picture changes nothing yet; it is shown while the view is highlighted,
    // and the blue one must return afterwards.
    view.setHighlightedImage(UIImage::imageNamed(QStringLiteral("freccia")));
    view.setHighlighted(true);
    QCOMPARE(view.renderToImage(2).pixel(20, 20), qRgb(0, 255, 0));
    view.setHighlighted(false);
    QCOMPARE(view.renderToImage(2).pixel(20, 20), qRgb(0, 0, 255));
}

void TstUIControls::patternBackground()
{
    UIView v(CGRectMake(0, 0, 8, 8));
    v.setBackgroundColor(
        UIColor::colorWithPatternImage(UIImage::imageNamed(QStringLiteral("scacchi"))));
    const QImage img = v.renderToImage(1);
    // The 2 x 2 tile repeats: black at every even x and y.
    QCOMPARE(img.pixel(0, 0), qRgb(0, 0, 0));
    // Positions repeat modulo 2: (4, 6) falls on tile pixel (0, 0), which is black, and (5, 6)
    // falls on (1, 0), which is white.
    QCOMPARE(img.pixel(4, 6), qRgb(0, 0, 0));
    QCOMPARE(img.pixel(5, 6), qRgb(255, 255, 255));
    // A null image makes no pattern, and the result is an invalid colour.
    QVERIFY(!UIColor::colorWithPatternImage(UIImage()).isValid());
}

void TstUIControls::buttonStateFallback_data()
{
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("title");
    QTest::newRow("normal") << false << false << true << "normale";
    QTest::newRow("highlighted has its own") << true << false << true << "premuto";
    QTest::newRow("selected has its own") << false << true << true << "scelto";
    QTest::newRow("selected and highlighted falls to selected") << true << true << true << "scelto";
    QTest::newRow("disabled falls to normal") << false << false << false << "normale";
}

void TstUIControls::buttonStateFallback()
{
    QFETCH(bool, highlighted);
    QFETCH(bool, selected);
    QFETCH(bool, enabled);
    QFETCH(QString, title);
    // The button is never added to a view, so the test owns it and frees it through the pointer.
    std::unique_ptr<UIButton> b(UIButton::buttonWithType(UIButtonTypeCustom));
    b->setFrame(CGRectMake(0, 0, 100, 40));
    b->setTitleForState(QStringLiteral("normale"), UIControlStateNormal);
    b->setTitleForState(QStringLiteral("premuto"), UIControlStateHighlighted);
    // No title is set for the disabled state or for selected and highlighted together; these are
    // the two cases that must fall back.
    b->setTitleForState(QStringLiteral("scelto"), UIControlStateSelected);
    b->setTitleColorForState(UIColor::redColor(), UIControlStateHighlighted);
    b->setHighlighted(highlighted);
    b->setSelected(selected);
    b->setEnabled(enabled);
    QCOMPARE(b->currentTitle(), title);
    QCOMPARE(b->titleLabel()->text(), title);
    // The red title belongs to the highlighted state alone. When the button is also selected the
    // colour falls back to white, although the highlighted state has a colour of its own.
    QCOMPARE(b->titleLabel()->textColor(),
        highlighted && !selected && enabled ? UIColor::redColor() : UIColor::whiteColor());
}

void TstUIControls::buttonTouchUpInside_data()
{
    // Points are in window coordinates. The button covers x 20 to 120 and y 20 to 64, so (50, 40)
    // and (60, 35) are inside and (200, 200) is outside.
    QTest::addColumn<QPointF>("moveTo");
    QTest::addColumn<QPointF>("releaseAt");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("tap inside") << QPointF(50, 40) << QPointF(50, 40)
                                << QStringList { "down", "tapped" };
    QTest::newRow("released outside")
        << QPointF(200, 200) << QPointF(200, 200) << QStringList { "down", "outside" };
    QTest::newRow("out and back in")
        << QPointF(200, 200) << QPointF(60, 35) << QStringList { "down", "tapped" };
}

void TstUIControls::buttonTouchUpInside()
{
    QFETCH(QPointF, moveTo);
    QFETCH(QPointF, releaseAt);
    QFETCH(QStringList, calls);
    UIWindow w;
    UIButton *b = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    b->setFrame(CGRectMake(20, 20, 100, 44));
    b->setTitleForState(QStringLiteral("Stop"), UIControlStateNormal);
    w.addSubview(b);
    Receiver r;
    // The tap is registered before the touch down, yet "down" is expected first: the order follows
    // the events and not the registration.
    b->addTargetActionForControlEvents(&r, "tapped:", UIControlEventTouchUpInside);
    b->addTargetActionForControlEvents(&r, "down", UIControlEventTouchDown);
    b->addTargetActionForControlEvents(&r, "outside", UIControlEventTouchUpOutside);
    w.touchBeganAtPoint(QPointF(50, 40));
    QVERIFY(b->isHighlighted());
    w.touchMovedToPoint(moveTo);
    // The highlight must follow the finger. The null view stands for window coordinates, so the
    // point is converted before it is tested against the button's own bounds.
    QCOMPARE(b->isHighlighted(), b->bounds().contains(b->convertPointFromView(moveTo, nullptr)));
    // Moves to the release point first, so that in the "out and back in" row the button sees the
    // finger return before it is lifted.
    w.touchMovedToPoint(releaseAt);
    w.touchEndedAtPoint(releaseAt);
    QVERIFY(!b->isHighlighted());
    QCOMPARE(r.calls, calls);
    if (calls.contains("tapped"))
        QCOMPARE(r.lastSender, b);
}

void TstUIControls::buttonDisabledAndGoneTargets()
{
    UIWindow w;
    // Fills the window behind the small button and so receives a touch that the button on top does
    // not take.
    auto *behind = new UIButton(CGRectMake(0, 0, 320, 480));
    w.addSubview(behind);
    auto *b = new UIButton(CGRectMake(20, 20, 100, 44));
    w.addSubview(b);
    Receiver r, rBehind;
    b->addTargetActionForControlEvents(&r, "tapped:", UIControlEventTouchUpInside);
    behind->addTargetActionForControlEvents(&rBehind, "tapped:", UIControlEventTouchUpInside);
    b->setEnabled(false);
    w.tapAtPoint(QPointF(50, 40));
    QVERIFY(r.calls.isEmpty());
    QCOMPARE(rBehind.calls, QStringList { "tapped" }); // the touch went through
    b->setEnabled(true);
    {
        // This receiver is destroyed at the end of the block while still registered. The next tap
        // must pass it over, and it must have disappeared from the list of targets.
        Receiver gone;
        b->addTargetActionForControlEvents(&gone, "tapped:", UIControlEventTouchUpInside);
    }
    w.tapAtPoint(QPointF(50, 40));
    QCOMPARE(r.calls, QStringList { "tapped" });
    QCOMPARE(b->allTargets(), QList<QObject *> { &r });
    b->removeTargetActionForControlEvents(&r, "tapped:", UIControlEventTouchUpInside);
    w.tapAtPoint(QPointF(50, 40));
    // The count stays at the one earlier tap, so the removal took effect.
    QCOMPARE(r.calls.size(), 1);
}

void TstUIControls::buttonReleasedByItsOwnAction()
{
    UIWindow w;
    auto *panel = new UIView(CGRectMake(0, 20, 320, 100));
    w.addSubview(panel);
    auto *b = new UIButton(CGRectMake(0, 0, 100, 44));
    panel->addSubview(b);
    Receiver first, second;
    // A QPointer turns null when its object is destroyed, which lets the test see the moment of
    // deletion without touching the views.
    QPointer<UIButton> pb(b);
    QPointer<UIView> pp(panel);
    // The first action replaces the panel; the button's other action must
    // still go out safely and nothing touches the released views after.
    first.onTap = [&](UIButton *sender) {
        // Both views leave the window at once, but the button must outlive the delivery of its own
        // event, because a second action is still due.
        sender->release();
        panel->release();
    };
    b->addTargetActionForControlEvents(&first, "tapped:", UIControlEventTouchUpInside);
    b->addTargetActionForControlEvents(&second, "tapped:", UIControlEventTouchUpInside);
    // The panel starts at y = 20, so this point is (10, 10) within the button.
    w.tapAtPoint(QPointF(10, 30));
    QCOMPARE(first.calls, QStringList { "tapped" });
    QCOMPARE(second.calls, QStringList { "tapped" });
    // After the tap the button still exists although the window is already empty: removal is
    // immediate and deletion waits.
    QVERIFY(!pb.isNull());
    QVERIFY(w.subviews().isEmpty());
    // No time passes, but work that is already due is run, and that includes the postponed
    // deletion.
    PlatformClock::advance(0);
    QVERIFY(pb.isNull());
    QVERIFY(pp.isNull());
}

void TstUIControls::buttonGlowAndRoundedRect()
{
    UIWindow w;
    UIButton *b = UIButton::buttonWithType(UIButtonTypeCustom);
    b->setFrame(CGRectMake(0, 0, 100, 100));
    b->setShowsTouchWhenHighlighted(true);
    w.addSubview(b);
    // Painted before the touch, to show that the custom button is clear at its middle and that the
    // later alpha comes from the glow.
    const QImage idle = b->renderToImage(1);
    w.touchBeganAtPoint(QPointF(50, 50));
    QVERIFY(b->isGlowing());
    QVERIFY(qAlpha(b->renderToImage(1).pixel(50, 50)) > 150);
    QCOMPARE(qAlpha(idle.pixel(50, 50)), 0);
    w.touchEndedAtPoint(QPointF(50, 50));
    QVERIFY(b->isGlowing()); // fades out
    // Half a second must be enough for the glow to fade out completely.
    PlatformClock::advance(0.5);
    QVERIFY(!b->isGlowing());

    UIButton *rr = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    rr->setFrame(CGRectMake(0, 200, 140, 44));
    rr->setTitleForState(QStringLiteral("Cerca"), UIControlStateNormal);
    w.addSubview(rr);
    const QImage normal = rr->renderToImage(1);
    // Pixel (10, 22) is at half height near the left edge, clear of the centred title, so it shows
    // the box itself. The same pixel is used below for the blue highlight.
    QCOMPARE(normal.pixel(10, 22), qRgb(255, 255, 255)); // white box
    QCOMPARE(qAlpha(normal.pixel(0, 0)), 0); // rounded corner
    QVERIFY(rr->titleLabel()->frame().center().x() - 70 < 1);
    rr->setHighlighted(true);
    QVERIFY(qBlue(rr->renderToImage(1).pixel(10, 22)) > 200
        && qRed(rr->renderToImage(1).pixel(10, 22)) < 50);
    QCOMPARE(rr->currentTitleColor(), UIColor::whiteColor());
}

void TstUIControls::activityIndicator()
{
    UIWindow window;
    auto *owned = new UIActivityIndicatorView(UIActivityIndicatorViewStyleWhiteLarge);
    window.addSubview(owned);
    UIActivityIndicatorView &spinner = *owned;
    QCOMPARE(spinner.frame().size(), QSizeF(37, 37));
    // A stopped spinner hides itself by default; setHidesWhenStopped(false) further down brings it
    // back without starting it.
    QVERIFY(spinner.isHidden()); // stopped
    spinner.startAnimating();
    QVERIFY(!spinner.isHidden());
    QVERIFY(spinner.isAnimating());
    const int p0 = spinner.phase();
    const QImage first = spinner.renderToImage(1);
    // The spinner takes twelve steps a second. The extra millisecond puts the clock just past the
    // moment the next step is due.
    PlatformClock::advance(1.0 / 12.0 + 0.001);
    QCOMPARE(spinner.phase(), (p0 + 1) % 12);
    QVERIFY(spinner.renderToImage(1) != first);
    PlatformClock::advance(1.0);
    // One more second is twelve further steps, a full turn, so (p0 + 13) % 12 is the same phase as
    // (p0 + 1) % 12.
    QCOMPARE(spinner.phase(), (p0 + 13) % 12);
    spinner.stopAnimating();
    QVERIFY(spinner.isHidden());
    // Stopping must also withdraw the next step; otherwise the scheduler would still have
    // something to wake for.
    QCOMPARE(PlatformScheduler::pendingCount(), 0);
    spinner.setHidesWhenStopped(false);
    QVERIFY(!spinner.isHidden());
    UIActivityIndicatorView gray(UIActivityIndicatorViewStyleGray);
    QCOMPARE(gray.frame().size(), QSizeF(20, 20));
    QCOMPARE(gray.color(), UIColor::grayColor());
}

// A spinner nobody can see does not wake the application; it turns again as
// soon as it can be seen.
void TstUIControls::activityIndicatorTicksOnlyWhenShown_data()
{
    // The value selects how the spinner is put out of sight and, further down, how it is brought
    // back.
    QTest::addColumn<QString>("how");
    QTest::newRow("hidden ancestor") << "hiddenAncestor";
    QTest::newRow("outside the window") << "outside";
    QTest::newRow("screen not in the window") << "removed";
    QTest::newRow("never in a window") << "noWindow";
}

void TstUIControls::activityIndicatorTicksOnlyWhenShown()
{
    QFETCH(QString, how);
    // The checks below expect no pending step at all, so the count has to start from nothing.
    PlatformScheduler::clear();
    UIWindow window;
    auto *screen = new UIView(QRectF(0, 20, 320, 460));
    auto *spinner = new UIActivityIndicatorView(UIActivityIndicatorViewStyleGray);
    screen->addSubview(spinner);
    if (how != QLatin1String("noWindow"))
        window.addSubview(screen);
    // In three of the rows the spinner starts in view and loses sight afterwards; in "noWindow" it
    // starts without a window.
    spinner->startAnimating();

    if (how == QLatin1String("hiddenAncestor"))
        screen->setHidden(true);
    else if (how == QLatin1String("outside"))
        spinner->setFrame(QRectF(400, 10, 20, 20));
    else if (how == QLatin1String("removed"))
        screen->removeFromSuperview();
    PlatformClock::advance(1.0 / 12.0 + 0.001); // a pending step finds it unseen
    const int parked = spinner->phase();
    // Ticking and animating are separate: the spinner stops taking steps while unseen but still
    // counts as animating, which is what lets it resume by itself.
    QVERIFY(!spinner->isTicking());
    QCOMPARE(PlatformScheduler::pendingCount(), 0);
    PlatformClock::advance(10);
    // Ten seconds would be 120 steps, a whole number of turns that would end on this same phase,
    // so it is the empty scheduler above that shows the spinner is at rest.
    QCOMPARE(spinner->phase(), parked);
    QVERIFY(spinner->isAnimating());

    // Shown again: it turns.
    if (how == QLatin1String("hiddenAncestor"))
        screen->setHidden(false);
    else if (how == QLatin1String("outside")) {
        spinner->setFrame(QRectF(10, 10, 20, 20));
        spinner->renderToImage(1); // painted: scrolled back into view
    } else
        window.addSubview(screen);
    // No second startAnimating is needed: showing the ancestor, painting the spinner or adding the
    // screen to the window sets it going again.
    QVERIFY(spinner->isTicking());
    PlatformClock::advance(1.0 / 12.0 + 0.001);
    // The turn goes on from the phase where it stopped, without catching up on the time spent out
    // of sight.
    QCOMPARE(spinner->phase(), (parked + 1) % 12);
    if (how == QLatin1String("noWindow") || how == QLatin1String("removed"))
        screen->removeFromSuperview();
    delete screen;
}

// Supplies main() with the application object that fonts and painting need. The moc include after
// it is required because classes with Q_OBJECT are defined in a source file and not in a header.
QTEST_MAIN(TstUIControls)
#include "tst_uicontrols.moc"

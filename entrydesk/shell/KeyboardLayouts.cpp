/*
 * Decides once per process how the keyboard layout is switched. When the Qt application runs on
 * X11 and the server's XKB rules list both "us" and "ru", activating a layout locks the matching
 * XKB group. Otherwise the switcher's activate does nothing. The group numbers are the positions
 * of those two names in the configured layout list, which is read from a root-window property.
 */
#include "shell/KeyboardLayouts.h"

#include <QGuiApplication>
#include <QStringList>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <memory>

namespace tolma::entry {

namespace {

// Used when there is no X11 display or the configured layouts lack "us" or "ru"; the keyboard is
// left as it is.
class NoLayoutSwitch final : public KeyboardLayouts {
public:
    void activate(KeyboardLayout) override {}
};

/// Locks the XKB group that holds the wanted layout.
class XkbLayoutSwitch final : public KeyboardLayouts {
public:
    XkbLayoutSwitch(Display* display, int englishGroup, int russianGroup)
        : m_display(display), m_english(englishGroup), m_russian(russianGroup)
    {
    }

    void activate(KeyboardLayout layout) override
    {
        // Any layout other than English locks the Russian group; XFlush sends the request to the
        // server at once instead of leaving it in Xlib's output buffer.
        XkbLockGroup(m_display, XkbUseCoreKbd, layout == KeyboardLayout::English ? m_english : m_russian);
        XFlush(m_display);
    }

private:
    Display* m_display;
    int m_english;
    int m_russian;
};

/// The configured layouts ("us,ru"), from the rules names the X server keeps
/// on its root window: rules, model, layout, variant, options.
QStringList configuredLayouts(Display* display)
{
    const Atom rulesNames = XInternAtom(display, "_XKB_RULES_NAMES", True);
    if (rulesNames == None)
        return {};
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Reads up to 1024 long-sized units of the property as a string; a failed read or an empty
    // value gives an empty list, and so no switching.
    if (XGetWindowProperty(display, DefaultRootWindow(display), rulesNames, 0, 1024, False, XA_STRING, &type, &format,
                           &items, &remaining, &data)
            != Success
        || !data)
        return {};
    // The value is NUL-separated fields in the order rules, model, layout, variant, options, so
    // field 2 is the layout list, e.g. "us,ru" splits into ["us", "ru"].
    const QList<QByteArray> fields = QByteArray(reinterpret_cast<const char*>(data), int(items)).split('\0');
    XFree(data);
    return fields.size() > 2 ? QString::fromLatin1(fields.at(2)).split(QLatin1Char(',')) : QStringList();
}

std::unique_ptr<KeyboardLayouts> makeSwitcher()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::make_unique<NoLayoutSwitch>();
    const QStringList layouts = configuredLayouts(display);
    // With layouts "us,ru" english is 0 and russian is 1; if either name is missing, indexOf gives
    // -1 and the no-op switcher is used.
    const int english = int(layouts.indexOf(QStringLiteral("us")));
    const int russian = int(layouts.indexOf(QStringLiteral("ru")));
    if (english < 0 || russian < 0)
        return std::make_unique<NoLayoutSwitch>();
    return std::make_unique<XkbLayoutSwitch>(display, english, russian);
}

} // namespace

KeyboardLayouts& keyboardLayouts()
{
    // Built on the first call and kept until the program ends; a static local is initialised only
    // once, even when several threads call at the same time.
    static const std::unique_ptr<KeyboardLayouts> switcher = makeSwitcher();
    return *switcher;
}

} // namespace tolma::entry

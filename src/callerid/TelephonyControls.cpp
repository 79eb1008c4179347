/*
 * Hands out control sets from one replaceable, process-wide factory, with refusing controls as the
 * fallback, and splits event texts.
 */
#include "TelephonyControls.h"

namespace {

TelephonyFactory &factory()
{
    static TelephonyFactory f;
    return f;
}

} // namespace

TelephonyControls makeTelephonyControls()
{
    if (factory())
        return factory()();
    TelephonyControls c;
    c.kt = std::make_unique<UnavailableKtControl>();
    for (auto &line : c.lg)
        line = std::make_unique<UnavailableLgControl>();
    return c;
}

TelephonyFactory setTelephonyFactory(TelephonyFactory f)
{
    // Moved out before the new one goes in, so the caller can later pass it back to restore it.
    TelephonyFactory previous = std::move(factory());
    factory() = std::move(f);
    return previous;
}

QString UnavailableKtControl::unavailableText() const
{
    return QStringLiteral("KT OPEN API 통신모듈이 이 컴퓨터에 설치되어 있지 않아 로그인할 수 없습니다.");
}

QString UnavailableLgControl::unavailableText() const
{
    return QStringLiteral("LG U+ 인터넷전화 통신모듈이 이 컴퓨터에 설치되어 있지 않아 로그인할 수 없습니다.");
}

QStringList telephonyEventItems(const QString &text)
{
    QStringList items;
    for (const QString &item : text.split(QLatin1Char('|'))) {
        // The limit counts kept items, not separators: "A:1||B:2" gives two items, and whatever
        // follows the nineteenth is ignored.
        if (items.size() >= 19)
            break;
        if (!item.isEmpty())
            items << item;
    }
    return items;
}

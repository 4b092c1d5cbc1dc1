#include <gtest/gtest.h>

#include <QRegularExpression>

#include "kit/os/workstation.h"

using tavro::os::macAddressOf;
using tavro::os::NetworkCard;

namespace {

NetworkCard card(const char* name, const char* hw, bool loopback = false) {
    return NetworkCard{QString::fromLatin1(name), QString::fromLatin1(hw), loopback};
}

TEST(MacAddress, PicksFirstRealCard) {
    struct Case {
        const char* name;
        QList<NetworkCard> cards;
        const char* expected;
    } cases[] = {
        {"no cards", {}, "00-00-00-00-00-00"},
        {"only loopback", {card("lo", "00:00:00:00:00:00", true)}, "00-00-00-00-00-00"},
        {"loopback skipped even with an address",
         {card("lo", "02:00:00:00:00:01", true), card("eth0", "a4:5e:60:0b:1c:2d")},
         "A4-5E-60-0B-1C-2D"},
        {"zero and empty addresses skipped",
         {card("tun0", ""), card("dummy", "00:00:00:00:00:00"), card("eth1", "00:1A:2B:3C:4D:5E")},
         "00-1A-2B-3C-4D-5E"},
        {"first of two real cards wins",
         {card("eth0", "11:22:33:44:55:66"), card("wlan0", "aa:bb:cc:dd:ee:ff")},
         "11-22-33-44-55-66"},
        {"dash separators", {card("x", "de-ad-be-ef-00-01")}, "DE-AD-BE-EF-00-01"},
        {"long address cut to twelve digits",
         {card("ib0", "80:00:02:08:fe:80:00:00:00:00")},
         "80-00-02-08-FE-80"},
        {"short address leaves zeros", {card("x", "ab:cd")}, "AB-CD-00-00-00-00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(macAddressOf(c.cards), QLatin1String(c.expected)) << c.name;
}

TEST(MacAddress, MachineNames) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"localhost", "\\\\localhost"},
        {"  \\\\SRV  ", "\\\\SRV"},
        {"ab", "\\\\ab"},
        {"a", "a"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavro::os::normaliseMachineName(QString::fromLatin1(c.in)), QLatin1String(c.out))
            << c.in;

    // This machine answers in the fixed form; any other machine gets the fallback.
    const QRegularExpression form(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$"));
    const QString local = tavro::os::networkCardAddress(QStringLiteral("\\\\localhost"));
    EXPECT_TRUE(form.match(local).hasMatch()) << local.toStdString();
    EXPECT_EQ(local, macAddressOf(tavro::os::networkCards()));
    EXPECT_EQ(tavro::os::networkCardAddress(tavro::os::computerName()), local);
    EXPECT_EQ(tavro::os::networkCardAddress(QStringLiteral("\\\\some-other-host")),
              QStringLiteral("00-00-00-00-00-00"));
}

TEST(Workstation, ComputerNameAndVersion) {
    const QString name = tavro::os::computerName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_LE(name.size(), 256);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(tavro::os::fileVersion().toString())
                    .hasMatch());
}

}  // namespace

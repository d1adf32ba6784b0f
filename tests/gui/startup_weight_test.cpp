// What the main window loads at start: it shows text and a few controls, and should pull in
// no image-format plugin and compile no regular expression until a feature needs one.
#include <dlfcn.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "app/deferred_icon_style.h"
#include "app/ip_address_edit.h"
#include "app/resource_ids.h"
#include "tests/gui/gui_fixture.h"

namespace {

std::atomic<int> expressionsCompiled{0};

}  // namespace

// Qt's regular expressions compile through this engine entry; the test program's own definition
// comes first in the symbol search, counts the call and hands it on.
extern "C" void* pcre2_compile_16(const std::uint16_t* pattern, std::size_t length, std::uint32_t options,
                                  int* error, std::size_t* errorOffset, void* context) {
  using Compile = void* (*)(const std::uint16_t*, std::size_t, std::uint32_t, int*, std::size_t*, void*);
  static const auto next = reinterpret_cast<Compile>(dlsym(RTLD_NEXT, "pcre2_compile_16"));
  ++expressionsCompiled;
  return next(pattern, length, options, error, errorOffset, context);
}

namespace netvell::testing {
namespace {

// Whether a plugin of Qt's folder `kind` (imageformats, iconengines) is mapped in this process.
bool pluginLoaded(const char* kind) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) &&
         maps.readAll().contains(QByteArray("/") + kind + "/");
}

class StartupWeight : public DialogTest {};

TEST_F(StartupWeight, MainWindowLoadsNoImageOrIconPluginAndCompilesNoExpression) {
  if (pluginLoaded("imageformats") || pluginLoaded("iconengines")) {
    GTEST_SKIP() << "an earlier test in this process loaded the plugins; run this test alone";
  }
  QApplication::setStyle(new DeferredIconStyle(QApplication::style()->name()));  // as main() does
  const int compiledBefore = expressionsCompiled;
  start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog()));
  auto* address = control<IpAddressEdit>(ids::kIpAddress);
  address->field(0)->setFocus();
  address->field(0)->selectAll();
  QTest::keyClicks(address->field(0), QStringLiteral("1x0"));
  EXPECT_EQ(address->field(0)->text(), QStringLiteral("10"));
  EXPECT_TRUE(IpAddressEdit::splitDotted(QStringLiteral(" 172.16.0.1 ")).has_value());

  EXPECT_EQ(expressionsCompiled - compiledBefore, 0);
  EXPECT_FALSE(pluginLoaded("imageformats"));
  EXPECT_FALSE(pluginLoaded("iconengines")) << "the window icon needs no SVG renderer";
}

}  // namespace
}  // namespace netvell::testing

// The machine's own interfaces as the system lists them: the loopback device is always there,
// and every address comes as the numeric text the ports take.
#include "platform/interfaces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(InterfacesTest, TheMachinesAddressesAsNumericText) {
  const std::vector<NetworkInterface> found = MachineInterfaces();
  const auto loopback = std::find_if(found.begin(), found.end(), [](const NetworkInterface& entry) {
    return entry.family == AddressFamily::Ipv4 && entry.address == "127.0.0.1";
  });
  ASSERT_NE(loopback, found.end());
  EXPECT_TRUE(loopback->loopback);
  EXPECT_TRUE(loopback->up);
  for (const NetworkInterface& entry : found) {
    SCOPED_TRACE(entry.name + " " + entry.address);
    EXPECT_FALSE(entry.name.empty());
    EXPECT_NE(entry.family, AddressFamily::Other);
    if (entry.family == AddressFamily::Ipv4) {
      EXPECT_EQ(std::count(entry.address.begin(), entry.address.end(), '.'), 3);
      EXPECT_EQ(entry.address.find_first_not_of("0123456789."), std::string::npos);
    } else {
      EXPECT_NE(entry.address.find(':'), std::string::npos);
    }
  }
}

}  // namespace

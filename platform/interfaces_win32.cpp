// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
// clang-format on

#include "platform/interfaces.h"

#include <vector>

#include "platform/win32_text.h"

namespace {

// The numeric text of an address, as the ports and their players write it.
std::string AddressText(const SOCKADDR* address) {
  char text[INET6_ADDRSTRLEN] = "";
  const void* bytes = nullptr;
  // Any family other than AF_INET is read as IPv6, so the caller must pass only these two
  // families.
  if (address->sa_family == AF_INET) {
    bytes = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
  } else {
    bytes = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
  }
  // A failed conversion gives "", which MachineInterfaces takes as a reason to drop the address.
  return inet_ntop(address->sa_family, bytes, text, sizeof text) ? text : "";
}

}  // namespace

// Gives one entry per unicast address, so an adapter with an IPv4 and an IPv6 address appears
// twice under one name, and one without addresses not at all. A failed query gives an empty list.
std::vector<NetworkInterface> MachineInterfaces() {
  std::vector<NetworkInterface> found;
  // The system says how much room the list needs; it may grow between two calls.
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  // Starting as an overflow lets the first attempt run.
  ULONG result = ERROR_BUFFER_OVERFLOW;
  const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  // An overflow leaves the needed size in `size`: if 20000 bytes are wanted, the first pass fails
  // with 16384 and the second resizes to 20000.
  for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.resize(size);
    result = GetAdaptersAddresses(AF_UNSPEC, flags, nullptr,
                                  reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result != NO_ERROR) return found;
  // The records and what they point to lie inside `buffer`, which must stay unchanged during the
  // walk.
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
       adapter = adapter->Next) {
    std::string name;
    if (!adapter->FriendlyName || !NarrowText(adapter->FriendlyName, name)) {
      name = adapter->AdapterName ? adapter->AdapterName : "";
    }
    for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter->FirstUnicastAddress; unicast;
         unicast = unicast->Next) {
      const SOCKADDR* address = unicast->Address.lpSockaddr;
      if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6)) continue;
      NetworkInterface entry;
      entry.name = name;
      entry.up = adapter->OperStatus == IfOperStatusUp;
      entry.loopback = adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
      entry.family = address->sa_family == AF_INET ? AddressFamily::Ipv4 : AddressFamily::Ipv6;
      entry.address = AddressText(address);
      if (!entry.address.empty()) found.push_back(entry);
    }
  }
  return found;
}

/*
 * Turns the system's linked list of interface addresses into one record per IPv4 or IPv6 address,
 * so an interface with two addresses appears twice.
 */
#include "platform/interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

std::vector<NetworkInterface> MachineInterfaces() {
  std::vector<NetworkInterface> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // An entry can come without an address, and its family is read through this pointer.
    if (!entry->ifa_addr) continue;
    const int family = entry->ifa_addr->sa_family;
    const void* bytes = nullptr;
    if (family == AF_INET) {
      bytes = &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
    } else if (family == AF_INET6) {
      bytes = &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
    } else {
      continue;  // the link layer's own entries
    }
    char text[INET6_ADDRSTRLEN] = "";
    if (!inet_ntop(family, bytes, text, sizeof text)) continue;
    NetworkInterface address;
    address.name = entry->ifa_name ? entry->ifa_name : "";
    // Both flags are needed: an interface switched on but with its cable unplugged counts as down.
    address.up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
    address.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    address.family = family == AF_INET ? AddressFamily::Ipv4 : AddressFamily::Ipv6;
    address.address = text;
    found.push_back(address);
  }
  // Names and addresses point into this list, so it is freed after the copying.
  freeifaddrs(list);
  return found;
}

#pragma once
// The machine's network interfaces with their addresses, as the system lists them: what a host
// can tell its friends to join.

#include <string>
#include <vector>

enum class AddressFamily : unsigned char { Ipv4, Ipv6, Other };

// One address of one interface.
struct NetworkInterface {
  std::string name;  // as the system names the interface ("eth0", "Ethernet")
  bool up = false;
  bool loopback = false;
  AddressFamily family = AddressFamily::Other;
  std::string address;  // numeric text: "192.168.1.20", "fe80::1"
};

// Every IPv4 and IPv6 address of every interface, in the system's order; empty when the system
// cannot list them.
std::vector<NetworkInterface> MachineInterfaces();

// The benchmark's anchor: what a bare read of a System log costs. Loads the file with pugixml
// (a raw export has many roots, hence parse_fragment) and walks every node, counting events,
// elements and attributes and summing the value bytes so the walk cannot be optimised away.
//
//   anchor FILE

#include <cstdio>
#include <cstring>
#include <pugixml.hpp>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: anchor FILE\n", stderr);
    return 2;
  }
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_file(argv[1], pugi::parse_default | pugi::parse_fragment);
  if (!result) {
    std::fprintf(stderr, "anchor: %s: %s at offset %lld\n", argv[1], result.description(),
                 static_cast<long long>(result.offset));
    return 1;
  }

  unsigned long long events = 0, elements = 0, attributes = 0, bytes = 0;
  // Depth first without recursion: down to the first child, else on to the next sibling of the
  // nearest ancestor that has one.
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.type() == pugi::node_element) {
      ++elements;
      if (std::strcmp(node.name(), "Event") == 0) ++events;
      for (pugi::xml_attribute attribute : node.attributes()) {
        ++attributes;
        bytes += std::strlen(attribute.value());
      }
    } else {
      bytes += std::strlen(node.value());
    }
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  std::printf("%llu events, %llu elements, %llu attributes, %llu value bytes\n", events, elements,
              attributes, bytes);
  return 0;
}

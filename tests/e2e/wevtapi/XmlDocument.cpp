/*
 * Turns a byte buffer into an XmlElement tree with XmlLite, whose xmllite.dll is loaded at run
 * time. ParseXmlDocument wraps the bytes in a memory stream and creates a reader that refuses
 * DTDs. It then reads node by node, using a stack of open elements to decide where each new
 * element goes and which element gets the text. The helpers copy the reader's current name,
 * namespace and value into UTF-16 strings, and ComPtr releases the reader and stream on every
 * return. A reader error, a second root, a stray end tag or text outside any element gives no
 * result.
 */
#include "XmlDocument.h"

#include <objidl.h>
#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

namespace zandrel::wevtapi {

namespace {

// xmllite.dll ships no import library with the cross compiler: its one entry is looked up.
using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// Holds one COM reference and releases it once in the destructor, which is why copying is deleted.
// Out gives the address of the held pointer so a creating call can store into it; it does not
// release what was there before, so it is used only on an empty ComPtr.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  T* operator->() const { return pointer_; }
  T* Get() const { return pointer_; }
  T** Out() { return &pointer_; }

 private:
  T* pointer_ = nullptr;
};

// The reader gives a pointer and a length, so exactly `length` characters are copied rather than
// reading up to a terminator; wchar_t is 16 bits on Windows, which makes the reinterpretation as
// char16_t line up.
std::u16string Text(const wchar_t* text, UINT length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

bool IsXmlWhiteSpace(const std::u16string& text) {
  return text.find_first_not_of(u" \t\r\n") == std::u16string::npos;
}

std::u16string CurrentName(IXmlReader* reader, std::u16string* namespaceUri) {
  const wchar_t* text = nullptr;
  UINT length = 0;
  std::u16string name;
  if (SUCCEEDED(reader->GetLocalName(&text, &length))) name = Text(text, length);
  if (namespaceUri != nullptr && SUCCEEDED(reader->GetNamespaceUri(&text, &length))) {
    *namespaceUri = Text(text, length);
  }
  return name;
}

std::u16string CurrentValue(IXmlReader* reader) {
  const wchar_t* text = nullptr;
  UINT length = 0;
  if (FAILED(reader->GetValue(&text, &length))) return {};
  return Text(text, length);
}

// Walks the attributes for as long as the reader answers S_OK, and keeps only those with an empty
// namespace URI. It then moves the reader back to the element node, so the next Read continues
// from the element; if that move fails, the whole parse fails.
bool ReadAttributes(IXmlReader* reader, XmlElement& element) {
  for (HRESULT result = reader->MoveToFirstAttribute(); result == S_OK;
       result = reader->MoveToNextAttribute()) {
    std::u16string namespaceUri;
    std::u16string name = CurrentName(reader, &namespaceUri);
    if (namespaceUri.empty()) element.attributes.emplace_back(name, CurrentValue(reader));
  }
  return SUCCEEDED(reader->MoveToElement());
}

}  // namespace

const std::u16string* XmlElement::Attribute(std::u16string_view name) const {
  for (const auto& [key, value] : attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::optional<XmlElement> ParseXmlDocument(std::string_view bytes) {
  // CreateXmlReader is looked up by name. A null result is not used at once but is checked
  // together with the other set-up failures below.
  HMODULE module = LoadLibraryW(L"xmllite.dll");
  if (module == nullptr) return std::nullopt;
  auto create = reinterpret_cast<CreateXmlReaderFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")));
  ComPtr<IXmlReader> reader;
  ComPtr<IStream> stream;
  *stream.Out() = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                    static_cast<UINT>(bytes.size()));
  // The conditions are checked in order: `create` is tested before it is called and the stream
  // before SetInput. Prohibiting DTD processing makes a document that has a DTD fail while it is
  // being read.
  if (create == nullptr || stream.Get() == nullptr ||
      FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.Out()), nullptr)) ||
      FAILED(reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
      FAILED(reader->SetInput(stream.Get()))) {
    return std::nullopt;
  }

  std::optional<XmlElement> root;
  std::vector<XmlElement*> open;  // the elements whose end is still to come, innermost last
  XmlNodeType type;
  HRESULT result;
  while ((result = reader->Read(&type)) == S_OK) {
    switch (type) {
      case XmlNodeType_Element: {
        XmlElement element;
        element.localName = CurrentName(reader.Get(), &element.namespaceUri);
        // This is asked while the reader is still on the element node. An empty element such as
        // <a/> gets no EndElement node, so it must not be pushed onto `open`.
        const bool empty = reader->IsEmptyElement();
        if (!ReadAttributes(reader.Get(), element)) return std::nullopt;
        XmlElement* placed;
        // With nothing open, the element is the root, and a second top-level element fails the
        // parse. Otherwise it becomes the last child of the innermost open element.
        if (open.empty()) {
          if (root) return std::nullopt;
          root = std::move(element);
          placed = &*root;
        } else {
          // The pointers in `open` stay valid after this push. Only the innermost element's
          // children vector grows, and the siblings it may move are already closed and off the
          // stack.
          open.back()->children.push_back(std::move(element));
          placed = &open.back()->children.back();
        }
        if (!empty) open.push_back(placed);
        break;
      }
      case XmlNodeType_EndElement:
        if (open.empty()) return std::nullopt;
        open.pop_back();
        break;
      // Text is only allowed inside an element. Every text or CDATA value may set hasNonBlankText,
      // but firstText keeps only the first value seen.
      case XmlNodeType_Text:
      case XmlNodeType_CDATA: {
        if (open.empty()) return std::nullopt;
        std::u16string text = CurrentValue(reader.Get());
        if (!IsXmlWhiteSpace(text)) open.back()->hasNonBlankText = true;
        if (!open.back()->firstText) open.back()->firstText = std::move(text);
        break;
      }
      default:  // declaration, white space, comments, processing instructions
        break;
    }
  }
  // Read returns S_FALSE at the end of input and ends the loop. A failing HRESULT or an element
  // still open, as in truncated input, gives no result. Input with no element at all returns an
  // empty root.
  if (FAILED(result) || !open.empty()) return std::nullopt;
  return root;
}

}  // namespace zandrel::wevtapi

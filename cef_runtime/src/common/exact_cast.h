// A downcast to a final implementation class by comparing type identity,
// cheaper than dynamic_cast on hot paths of the runtime's API objects.
#ifndef CEF_RUNTIME_SRC_COMMON_EXACT_CAST_H_
#define CEF_RUNTIME_SRC_COMMON_EXACT_CAST_H_

#include <type_traits>
#include <typeinfo>

namespace cef_runtime {

// |object| as |Impl|, or null when it is null or of another class.
template <typename Impl, typename Interface>
Impl* ExactCast(Interface* object) {
  static_assert(std::is_final<Impl>::value,
                "only a final class is identified by its exact type");
  return object && typeid(*object) == typeid(Impl) ? static_cast<Impl*>(object)
                                                   : nullptr;
}

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_EXACT_CAST_H_

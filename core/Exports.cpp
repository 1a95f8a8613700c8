// The exports the SDK runtime calls. Each one first refuses a null handle
// address or a null applet object, then reaches the object's interface.
#include <cstring>
#include <memory>
#include <string>

#include "core/FgQdxWrapperImpl.h"
#include "hapsvc.h"
#include "platform/Environment.h"
#include "platform/FileNames.h"
#include "qvex/fg_applet.h"
#include "registry/AppletDescription.h"
#include "registry/InfoQuery.h"
#include "registry/Status.h"

using qvex::FgQdxWrapper;
using qvex::FgQdxWrapperImpl;
using qvex::RuntimeFunctionTable;

namespace {

// The SDK runtime, loaded by name (the system's file name of it); a library
// of that name the host already loaded is the one used.
constexpr const char* kRuntimeLibrary = "grablib5";

// The handle is the address of the caller's variable. A null address and a null variable both
// yield nullptr. Each export maps that to FG_ERROR_INVALID_HANDLE, or to a null or zero result
// where it returns a pointer or mask.
FgQdxWrapper* objectOf(QvexApplet** handle) {
    if (handle == nullptr || *handle == nullptr) {
        return nullptr;
    }
    // The pointer handed out as QvexApplet is the FgQdxWrapper pointer itself. This cast and the
    // one in handleOf must stay exact inverses.
    return reinterpret_cast<FgQdxWrapper*>(*handle);
}

QvexApplet* handleOf(FgQdxWrapper* object) {
    return reinterpret_cast<QvexApplet*>(object);
}

// Owns an opened image until the applet object takes it over.
class ImageGuard {
public:
    // Holds the image opened in Std_entry. Each early return before setBoardAndHap therefore
    // releases it through hapRelease.
    explicit ImageGuard(HapHandle image) : image_(image) {}
    ~ImageGuard() {
        if (image_ != nullptr) {
            hapRelease(image_);
        }
    }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;
    HapHandle get() const { return image_; }
    // Hands the image over and leaves the guard empty, so its destructor no longer releases it.
    HapHandle release() {
        auto* image = image_;
        image_ = nullptr;
        return image;
    }

private:
    HapHandle image_;
};

// Frees the runtime handle unless start-up completes.
class RuntimeHandleGuard {
public:
    // Created only after initRuntimeHandle succeeded, so there is a handle to free. It is declared
    // after the unique_ptr holding the object, so on an early exit it frees the handle before the
    // object is destroyed.
    explicit RuntimeHandleGuard(FgQdxWrapper& object) : object_(&object) {}
    ~RuntimeHandleGuard() {
        if (object_ != nullptr) {
            object_->freeRuntimeHandle();
        }
    }
    RuntimeHandleGuard(const RuntimeHandleGuard&) = delete;
    RuntimeHandleGuard& operator=(const RuntimeHandleGuard&) = delete;
    // Called once start-up is complete. After it, the object keeps its runtime handle until
    // Fg_FreeGrabber.
    void dismiss() { object_ = nullptr; }

private:
    FgQdxWrapper* object_;
};

}  // namespace

extern "C" {

// The status pointer may be null; out then points at a local. The order is fixed: bind the
// runtime, open the image, create the runtime handle, hand the image to the object, then build the
// parameter state. Each failure returns nullptr with its code in out.
QVEX_API QvexApplet* Std_entry(int32_t boardIndex, int32_t* status, int32_t flags) {
    int32_t localStatus = 0;
    int32_t& out = status != nullptr ? *status : localStatus;
    const auto& description = qvex::applet::appletDescription();

    // The object stays in the unique_ptr until the very end. Every early return therefore deletes
    // it.
    auto applet = std::make_unique<FgQdxWrapperImpl>(description);
    out = applet->bindRuntime(
        qvex::templates::platform::sharedLibraryFileName(kRuntimeLibrary).c_str());
    if (out != 0) {
        return nullptr;
    }

    // Gives, for example, "Tarvik.hap". The same name is used as the file to load when loading is
    // external, and is passed to initRuntimeHandle either way.
    const std::string imageName = std::string(description.name) + ".hap";
    // Only the presence of the variable counts, whatever its value, even an empty one. Without it
    // the image comes from the bytes embedded in the description.
    const bool external =
        qvex::templates::platform::environmentValue("__QVEX_FORCE_EXTERNAL_HAP").has_value();
    ImageGuard image(external
                         ? hapLoadFromFile(imageName.c_str(), qvex::kImageFileVersion, 1)
                         : hapLoadFromMemory(description.image.data(),
                                             static_cast<uint32_t>(description.image.size()), 1));
    if (image.get() == nullptr) {
        out = FG_ERROR_HAP_NOT_OPENED;
        return nullptr;
    }

    // The status from initRuntimeHandle is returned as it is. The image guard still owns the image
    // here, so it is released.
    out = applet->initRuntimeHandle(imageName, boardIndex, image.get(), flags);
    if (out != 0) {
        return nullptr;
    }
    RuntimeHandleGuard runtimeHandle(*applet);
    // Ownership of the image passes to the object here. From now on only the runtime-handle guard
    // undoes anything.
    applet->setBoardAndHap(boardIndex, image.release());

    // These steps run in a fixed order. resolveDesignParameterIds fills the ids that the design
    // accessors read, so it must come before anything that reaches them.
    applet->initParameterRegistry();
    applet->resolveDesignParameterIds();
    applet->buildParameterInfo();
    applet->readDesignDescription();
    // Bit 0 of flags skips the defaults. Flags 1 or 3 skip them; flags 0 or 2 apply them.
    if ((flags & 1) == 0) {
        applet->setAllDefaults();
    }

    // The guard is dismissed only after every step, including the defaults, has returned. Only
    // then is the object released to the caller.
    runtimeHandle.dismiss();
    out = 0;
    return handleOf(applet.release());
}

QVEX_API int32_t Fg_setParameterWithType(QvexApplet** handle, int32_t id, const void* value,
                                         uint32_t dmaIndex, int32_t typeCode) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->setParameterWithType(id, value, dmaIndex, typeCode);
}

QVEX_API int32_t Fg_getParameterWithType(QvexApplet** handle, int32_t id, void* value,
                                         uint32_t dmaIndex, int32_t typeCode) {
    auto* object = objectOf(handle);
    if (object == nullptr) {
        return FG_ERROR_INVALID_HANDLE;
    }
    // Both 64-bit types have their 8 bytes zeroed first, so bytes the handler does not write read
    // as zero.
    if ((typeCode == FG_PARAM_TYPE_INT64_T || typeCode == FG_PARAM_TYPE_UINT64_T) &&
        value != nullptr) {
        std::memset(value, 0, 8);
    }
    return object->getParameterWithType(id, value, dmaIndex, typeCode);
}

QVEX_API int32_t Fg_freeParameterStringWithType(QvexApplet** handle, int32_t id, void* value,
                                                uint32_t dmaIndex, int32_t typeCode) {
    auto* object = objectOf(handle);
    if (object == nullptr) {
        return FG_ERROR_INVALID_HANDLE;
    }
    // Only FG_PARAM_TYPE_CHAR_PTR_PTR is accepted. Any other type code is refused here without
    // reaching the object.
    if (typeCode != FG_PARAM_TYPE_CHAR_PTR_PTR) {
        return FG_ERROR_WRONG_STRING_TYPE;
    }
    return object->freeParameterStringWithType(id, value, dmaIndex, FG_PARAM_TYPE_CHAR_PTR_PTR);
}

QVEX_API int32_t Fg_getNrOfParameter(QvexApplet** handle) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE : object->getNrOfParameter();
}

QVEX_API const char* Fg_getParameterName(QvexApplet** handle, int32_t index) {
    auto* object = objectOf(handle);
    return object == nullptr ? nullptr : object->getParameterName(index);
}

QVEX_API int32_t Fg_getParameterId(QvexApplet** handle, int32_t index) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE : object->getParameterId(index);
}

QVEX_API int32_t Fg_getParameterIdByName(QvexApplet** handle, const char* name) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE : object->getParameterIdByName(name);
}

QVEX_API ParameterInfoNode* Fg_getParameterInfo(QvexApplet** handle, int32_t port) {
    auto* object = objectOf(handle);
    // Also answers nullptr when the runtime offers no getParameterInfo, or when there is no
    // runtime handle yet.
    if (object == nullptr || object->getRuntimeFunctions().getParameterInfo == nullptr ||
        object->getRuntimeHandle() == nullptr) {
        return nullptr;
    }
    return object->getParameterInfoRoot(port);
}

QVEX_API int32_t Fg_getParameterInfoXML(QvexApplet** handle, int32_t port, char* buffer,
                                        size_t* size) {
    auto* object = objectOf(handle);
    // The handle address is passed as the first argument. The base-class method shown does not use
    // it.
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->getParameterInfoXML(handle, port, buffer, size);
}

QVEX_API int32_t Fg_saveConfig(QvexApplet** handle, const char* fileName) {
    auto* object = objectOf(handle);
    // The object's own runtime handle is passed on. The base-class save and load shown do not use
    // it.
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->saveConfig(object->getRuntimeHandle(), fileName);
}

QVEX_API int32_t Fg_loadConfig(QvexApplet** handle, const char* fileName) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->loadConfig(object->getRuntimeHandle(), fileName);
}

QVEX_API int32_t Fg_getAppletId(QvexApplet** handle, int32_t arg) {
    auto* object = objectOf(handle);
    // forward receives the member of the runtime function table to call, with the arguments
    // unchanged.
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->forward(&RuntimeFunctionTable::getAppletId, arg);
}

QVEX_API int32_t Fg_getStatusEx(QvexApplet** handle, int32_t a, int32_t b, int32_t c, int32_t d) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->forward(&RuntimeFunctionTable::getStatusEx, a, b, c, d);
}

QVEX_API int32_t Fg_AcquireEx(QvexApplet** handle, int32_t a, int32_t b, int32_t c, int32_t d) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->forward(&RuntimeFunctionTable::acquireEx, a, b, c, d);
}

QVEX_API int32_t Fg_stopAcquireEx(QvexApplet** handle, int32_t a, int32_t b, int32_t c) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->forward(&RuntimeFunctionTable::stopAcquireEx, a, b, c);
}

QVEX_API int32_t Fg_getLastPicNumberEx(QvexApplet** handle, int32_t a, int32_t b) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->forward(&RuntimeFunctionTable::getLastPicNumberEx, a, b);
}

QVEX_API int32_t Fg_getLastPicNumberBlockingEx(QvexApplet** handle, int32_t a, int32_t b, int32_t c,
                                               int32_t d) {
    auto* object = objectOf(handle);
    return object == nullptr
               ? FG_ERROR_INVALID_HANDLE
               : object->forward(&RuntimeFunctionTable::getLastPicNumberBlockingEx, a, b, c, d);
}

QVEX_API int32_t Fg_FreeGrabber(QvexApplet** handle) {
    auto* object = objectOf(handle);
    if (object == nullptr) {
        return FG_ERROR_INVALID_HANDLE;
    }
    // The runtime handle's status is what the caller gets back. The object is deleted whether that
    // status is zero or not.
    const int32_t result = object->freeRuntimeHandle();
    // The caller's variable is cleared first, so nothing can reach the object
    // while it is being destroyed.
    *handle = nullptr;
    delete object;
    return result;
}

QVEX_API int32_t Fg_getLastErrorNumber(QvexApplet** handle) {
    auto* object = objectOf(handle);
    // The last error is read from the object's error cell, which the exports below fill through
    // setLastError.
    return object == nullptr ? FG_ERROR_INVALID_HANDLE : object->getLastErrorCell().get();
}

QVEX_API void* Fg_AllocShading(QvexApplet** handle, int32_t a, int32_t b) {
    auto* object = objectOf(handle);
    if (object == nullptr) {
        return nullptr;
    }
    // A pointer result carries no status. The last error is set to 0 on success and to
    // FG_ERROR_LAST_ERROR on null.
    void* result = object->allocShading(a, b);
    object->setLastError(result != nullptr ? 0 : FG_ERROR_LAST_ERROR);
    return result;
}

QVEX_API int32_t Fg_FreeShading(QvexApplet** handle, int32_t a) {
    auto* object = objectOf(handle);
    // setLastError returns its argument, so each shading export both records and returns the
    // object's result.
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->setLastError(object->freeShading(a));
}

QVEX_API int32_t Shad_SetSubValueLine(QvexApplet** handle, int32_t a, int32_t b, int32_t c,
                                      float value) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->setLastError(object->setSubValueLine(a, b, c, value));
}

QVEX_API int32_t Shad_SetMultValueLine(QvexApplet** handle, int32_t a, int32_t b, int32_t c,
                                       float value) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->setLastError(object->setMultValueLine(a, b, c, value));
}

QVEX_API int32_t Shad_SetFixedPatternNoiseLine(QvexApplet** handle, int32_t a, int32_t b, int32_t c,
                                               int32_t d) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->setLastError(object->setFixedPatternNoiseLine(a, b, c, d));
}

QVEX_API int32_t Shad_GetMaxLine(QvexApplet** handle, int32_t a) {
    auto* object = objectOf(handle);
    // Whatever getMaxLine returns is recorded as the last error as well, not only failure codes.
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->setLastError(object->getMaxLine(a));
}

QVEX_API int32_t Shad_GetAccess(QvexApplet** handle, int32_t a) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE : object->setLastError(object->getAccess(a));
}

QVEX_API int32_t Shad_FreeAccess(QvexApplet** handle, int32_t a) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->setLastError(object->freeAccess(a));
}

QVEX_API int32_t Shad_WriteActLine(QvexApplet** handle, int32_t a, int32_t b) {
    auto* object = objectOf(handle);
    return object == nullptr ? FG_ERROR_INVALID_HANDLE
                             : object->setLastError(object->writeActLine(a, b));
}

QVEX_API uint64_t Fg_getEventMask(QvexApplet** handle, const char* name) {
    auto* object = objectOf(handle);
    // A bad handle yields mask 0 rather than an error code, since the result is an unsigned mask.
    return object == nullptr ? 0 : object->getEventMask(name);
}

QVEX_API const char* Fg_getEventName(QvexApplet** handle, uint64_t mask) {
    auto* object = objectOf(handle);
    return object == nullptr ? nullptr : object->getEventName(mask);
}

}  // extern "C"

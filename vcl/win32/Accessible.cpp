// A read-only check box's accessible object: the system's standard object for
// its window, asked for what this one does not answer itself. oleacc and
// oleaut32 are loaded when a screen reader first asks, not at start-up.
#include "vcl/win32/Accessible.h"

#include "vcl/win32/Peers.h"

#include <new>
#include <oleacc.h>

namespace vcl::win32 {
namespace {

struct Api
{
    decltype(&CreateStdAccessibleObject) createStd = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&SysAllocStringLen) allocString = nullptr;
    bool loaded = false;
};

template <class Fn> void Load(HMODULE dll, const char* name, Fn& fn)
{
    fn = dll ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, name))) : nullptr;
}

const Api& TheApi()
{
    static Api api;
    if (!api.loaded) {
        api.loaded = true;
        // The object is handed over through COM's marshalling, which needs
        // the thread in an apartment; the window's thread is the program's
        // one user-interface thread, so a single-threaded one.
        HMODULE ole32 = LoadLibraryW(L"ole32.dll");
        decltype(&CoInitializeEx) initialize = nullptr;
        Load(ole32, "CoInitializeEx", initialize);
        if (initialize)
            initialize(nullptr, COINIT_APARTMENTTHREADED);
        HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
        Load(oleacc, "CreateStdAccessibleObject", api.createStd);
        Load(oleacc, "LresultFromObject", api.lresultFromObject);
        Load(LoadLibraryW(L"oleaut32.dll"), "SysAllocStringLen", api.allocString);
    }
    return api;
}

bool IsSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

HRESULT Text(const String& text, BSTR* out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (text.IsEmpty())
        return S_FALSE;
    *out = TheApi().allocString(reinterpret_cast<const OLECHAR*>(text.Std().c_str()),
                                UINT(text.Length()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A text the window gives now; nothing thrown ever reaches the client.
template <class Fn> HRESULT Answer(HWND hwnd, BSTR* out, Fn&& text) noexcept
{
    if (out)
        *out = nullptr;
    if (!IsWindow(hwnd))
        return RPC_E_DISCONNECTED;
    try {
        return Text(text(), out);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Answers name, role, state and description; the system's object the rest.
// It may outlive the window (a client keeps it as long as it likes): then it
// reports the window gone.
class ReadOnlyCheckBox final : public IAccessible
{
public:
    ReadOnlyCheckBox(HWND hwnd, IAccessible* standard, Describe describe)
        : hwnd_(hwnd), standard_(standard), describe_(describe)
    {
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // Its window (IOleWindow) and the like: the system's object knows.
        return standard_->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(InterlockedIncrement(&count_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&count_);
        if (left == 0)
            delete this;
        return ULONG(left);
    }

    // IDispatch: not by name; a client calls the methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }

    // What it is.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (!IsSelf(child))
            return E_INVALIDARG;
        return Answer(hwnd_, name, [&] { return TextOf(hwnd_); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        if (!IsSelf(child))
            return E_INVALIDARG;
        return Answer(hwnd_, description, [&] { return describe_(hwnd_); });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (role == nullptr)
            return E_POINTER;
        if (!IsSelf(child))
            return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_CHECKBUTTON;
        return S_OK;
    }
    // Read-only rather than unavailable: it cannot be changed, and what it
    // shows is true.
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        if (state == nullptr)
            return E_POINTER;
        if (!IsSelf(child))
            return E_INVALIDARG;
        if (!IsWindow(hwnd_))
            return RPC_E_DISCONNECTED;
        LONG flags = STATE_SYSTEM_READONLY;
        if (SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED)
            flags |= STATE_SYSTEM_CHECKED;
        if (!IsWindowVisible(hwnd_))
            flags |= STATE_SYSTEM_INVISIBLE;
        state->vt = VT_I4;
        state->lVal = flags;
        return S_OK;
    }
    // Nothing to do with it: the system's object would click it.
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        if (!IsSelf(child))
            return E_INVALIDARG;
        return Text({}, action);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

    // Where it is and what is around it: the system's object.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override
    {
        return standard_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override
    {
        return standard_->get_accFocus(focus);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override
    {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override
    {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override
    {
        return standard_->accHitTest(x, y, child);
    }

private:
    ~ReadOnlyCheckBox() { standard_->Release(); }

    HWND hwnd_;
    IAccessible* standard_;
    Describe describe_;
    LONG count_ = 1;
};

} // namespace

bool AnswerReadOnlyCheckBox(HWND hwnd, WPARAM wParam, LPARAM lParam, Describe describe,
                            LRESULT& result) noexcept
{
    if (LONG(lParam) != OBJID_CLIENT)
        return false;
    const Api& api = TheApi();
    if (!api.createStd || !api.lresultFromObject || !api.allocString)
        return false;
    IAccessible* standard = nullptr;
    if (FAILED(api.createStd(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                             reinterpret_cast<void**>(&standard))) ||
        standard == nullptr)
        return false;
    auto* object = new (std::nothrow) ReadOnlyCheckBox(hwnd, standard, describe);
    if (object == nullptr) {
        standard->Release();
        return false;
    }
    result = api.lresultFromObject(__uuidof(IAccessible), wParam, object);
    object->Release();
    return true;
}

} // namespace vcl::win32

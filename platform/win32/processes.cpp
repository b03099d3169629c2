// Starting programs on Windows.
#include <windows.h>

#include <climits>

#include "platform/win32/win32_env.h"
#include "platform/win32/win32_text.h"

namespace orl {

namespace {

// Quotes one argument so that the C runtime's command-line parser gives it back
// unchanged: backslashes before a quote (or the closing quote) are doubled.
void AppendQuoted(std::wstring* cmd, const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    *cmd += arg;
    return;
  }
  cmd->push_back(L'"');
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') cmd->append(backslashes * 2 + 1, L'\\');
    else cmd->append(backslashes, L'\\');
    backslashes = 0;
    cmd->push_back(c);
  }
  cmd->append(backslashes * 2, L'\\');
  cmd->push_back(L'"');
}

bool WriteAll(HANDLE h, const Bytes& data) {
  size_t done = 0;
  while (done < data.size()) {
    size_t left = data.size() - done;
    DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(h, data.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

bool Win32Env::StartHiddenProcess(const WideString& commandLine) {
  if (commandLine.empty()) return false;
  std::wstring cmd = win32::ToW(commandLine);  // CreateProcessW may write into it
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    return false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

// The child gets the read end of a pipe as its standard input and one handle, of the
// output file or of the null device, as its standard output and error: a console
// program started by a host must not write into the host's console or output. Only the
// read end and that handle are inheritable.
bool Win32Env::RunProcessAndWait(const WideString& program, const std::vector<WideString>& args,
                                 const Bytes& stdinData, int* exitCode, const WideString& outputFile) {
  if (program.empty()) return false;
  std::wstring cmd;
  AppendQuoted(&cmd, win32::ToW(program));
  for (const WideString& a : args) {
    cmd.push_back(L' ');
    AppendQuoted(&cmd, win32::ToW(a));
  }
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE output = outputFile.empty()
                      ? CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr)
                      : CreateFileW(win32::W(outputFile), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return false;
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) {
    CloseHandle(output);
    return false;
  }
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  si.hStdInput = readEnd;
  si.hStdOutput = output;
  si.hStdError = output;
  PROCESS_INFORMATION pi{};
  BOOL started = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                &si, &pi);
  CloseHandle(readEnd);
  CloseHandle(output);
  if (!started) {
    CloseHandle(writeEnd);
    return false;
  }
  CloseHandle(pi.hThread);
  // A program that ends without reading its input is no failure: its exit code counts.
  WriteAll(writeEnd, stdinData);
  CloseHandle(writeEnd);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  BOOL ok = GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  if (!ok) return false;
  if (exitCode) *exitCode = static_cast<int>(code);
  return true;
}

}  // namespace orl

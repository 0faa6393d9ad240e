/*
 * Turns a refused open of a device node into advice that fits the cause. NoPermission compares the
 * node's group with two views of membership: the groups this process holds, and those the group
 * database lists for the user now. Held already means that joining would not help, listed but not
 * held means a new login is needed, and neither means the user has to join.
 */
#include "Permission.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qel {

namespace {

std::string GroupName(gid_t gid)
{
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return found->gr_name;
    return std::to_string(gid);
}

bool InProcessGroups(gid_t gid)
{
    // getgroups may leave the effective group out of its list, so it is compared separately.
    if (getegid() == gid)
        return true;
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? std::size_t(count) : 0u);
    if (count > 0 && getgroups(count, groups.data()) == count) {
        for (const gid_t g : groups) {
            if (g == gid)
                return true;
        }
    }
    return false;
}

// The user's groups as the group database lists them now, which a session
// started before the user joined a group does not have yet.
bool InUserGroups(const passwd& user, gid_t gid)
{
    int count = 64;
    std::vector<gid_t> groups(64);
    // When the array is too small, getgrouplist returns -1 and puts the number needed in count: a
    // user in 70 groups gets a second call with room for 70.
    if (getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) == -1) {
        groups.resize(std::size_t(count));
        if (getgrouplist(user.pw_name, user.pw_gid, groups.data(), &count) == -1)
            return false;
    }
    for (int n = 0; n < count; ++n) {
        if (groups[std::size_t(n)] == gid)
            return true;
    }
    return false;
}

} // namespace

std::string NoPermission(const std::string& device)
{
    struct stat status
    {
    };
    if (stat(device.c_str(), &status) != 0)
        return "no permission to open " + device;
    const std::string group = GroupName(status.st_gid);
    const std::string opening =
        "no permission to open " + device + ", which belongs to group " + group;
    // Group 0 ends here whether or not the process is in it, so nobody is told to join root's
    // group.
    if (InProcessGroups(status.st_gid) || status.st_gid == 0)
        return opening + " and is not open to it for reading and writing";
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* user = nullptr;
    getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &user);
    const std::string name = user != nullptr ? user->pw_name : std::to_string(geteuid());
    if (user != nullptr && InUserGroups(*user, status.st_gid))
        return opening + ": " + name + " has joined it since logging in; log out and in again";
    return opening + ": join it with 'sudo usermod -aG " + group + " " + name +
           "', then log out and in again";
}

} // namespace qel

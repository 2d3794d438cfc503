// The rules of the modified Catmull-Clark corner: the generator for any valence, its dumps, and
// the built-in tables of valences 3 to 8.

#include "FacetryMesh.h"
#include "FacetryModifiedCCSubdivision.h"
#include "FacetryModifiedCCSubdivisionImpl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Facetry {
struct ModifiedCCSubdivisionTestAccess
{
    using Impl = ModifiedCCSubdivision::Impl;
};
} // namespace Facetry

using namespace Facetry;
using Impl = ModifiedCCSubdivisionTestAccess::Impl;

namespace {

// A private part on an empty mesh: the rules need no geometry.
class ModifiedCCRules : public testing::Test
{
protected:
    ModifiedCCRules()
        : mesh(new Mesh)
        , impl(mesh)
    { }

    SharedPointer<Mesh> mesh;
    Impl impl;
};

// Runs the test body in a fresh temporary working folder.
class TemporaryWorkingFolder
{
public:
    TemporaryWorkingFolder()
        : previous(std::filesystem::current_path())
    {
        char pattern[] = "/tmp/modifiedccrulesXXXXXX";
        folder = mkdtemp(pattern);
        std::filesystem::current_path(folder);
    }
    ~TemporaryWorkingFolder()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path previous;
    std::filesystem::path folder;
};

std::string contentsOf(const std::string &name)
{
    std::ifstream file(name);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

// --- the generator

TEST_F(ModifiedCCRules, ValenceFourIsTheStandardRule)
{
    impl.generateModifiedCCSubScheme(4);
    const Eigen::MatrixXd &m = impl.modifiedCCSubScheme;
    ASSERT_EQ(m.rows(), 9);
    ASSERT_EQ(m.cols(), 25);
    // Columns: 0 V, 1..4 E, 5..8 F, 9..12 R, 13..16 Q, 17..20 Y, 21..24 D.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const int next = (i + 1) % 4;
        const int previous = (i + 3) % 4;
        Eigen::RowVectorXd spoke = Eigen::RowVectorXd::Zero(25);
        // 3/8 (V + E[i]) + 1/16 (E[i-1] + E[i+1] + F[i-1] + F[i]).
        spoke(0) = 0.375;
        spoke(1 + i) = 0.375;
        spoke(1 + previous) = spoke(1 + next) = 0.0625;
        spoke(5 + previous) = spoke(5 + i) = 0.0625;
        EXPECT_LT((m.row(1 + i) - spoke).cwiseAbs().maxCoeff(), 1e-12);
        // 9/16 E[i] + 3/32 (V + F[i-1] + F[i] + R[i]) + 1/64 (E[i-1] + E[i+1] + Q[i-1] + Y[i]).
        Eigen::RowVectorXd neighbour = Eigen::RowVectorXd::Zero(25);
        neighbour(1 + i) = 0.5625;
        neighbour(0) = neighbour(5 + previous) = neighbour(5 + i) = neighbour(9 + i) = 0.09375;
        neighbour(1 + previous) = neighbour(1 + next) = 0.015625;
        neighbour(13 + previous) = neighbour(17 + i) = 0.015625;
        EXPECT_LT((m.row(5 + i) - neighbour).cwiseAbs().maxCoeff(), 1e-12);
    }
    Eigen::RowVectorXd corner = Eigen::RowVectorXd::Zero(25);
    corner(0) = 0.5625;
    corner.segment(1, 4).setConstant(0.09375);
    corner.segment(5, 4).setConstant(0.015625);
    EXPECT_LT((m.row(0) - corner).cwiseAbs().maxCoeff(), 1e-12);
}

TEST_F(ModifiedCCRules, EveryValenceKeepsTheShapeOfTheRule)
{
    for (unsigned n = 3; n <= 12; ++n) {
        SCOPED_TRACE(n);
        impl.generateModifiedCCSubScheme(n);
        const Eigen::MatrixXd &m = impl.modifiedCCSubScheme;
        const int size = int(n);
        ASSERT_EQ(m.rows(), 2 * size + 1);
        ASSERT_EQ(m.cols(), 6 * size + 1);
        // Row 0 = 9/16 V + 3/(8n) sum E + 1/(16n) sum F.
        Eigen::RowVectorXd corner = Eigen::RowVectorXd::Zero(6 * size + 1);
        corner(0) = 0.5625;
        corner.segment(1, size).setConstant(3.0 / (8.0 * n));
        corner.segment(size + 1, size).setConstant(1.0 / (16.0 * n));
        EXPECT_LT((m.row(0) - corner).cwiseAbs().maxCoeff(), 1e-10);
        for (int row = 0; row <= 2 * size; ++row)
            EXPECT_NEAR(m.row(row).sum(), 1.0, 1e-10) << row;
        EXPECT_LT(m.rightCols(size).cwiseAbs().maxCoeff(), 1e-12);
        EXPECT_LT(m.block(1, 2 * size + 1, size, 4 * size).cwiseAbs().maxCoeff(), 1e-12);
        for (int i = 0; i < size; ++i) {
            Eigen::RowVectorXd outer = Eigen::RowVectorXd::Zero(4 * size);
            outer(i) = 0.09375;
            outer(size + (i + size - 1) % size) = 0.015625;
            outer(2 * size + i) = 0.015625;
            EXPECT_LT(
                (m.block(size + 1 + i, 2 * size + 1, 1, 4 * size) - outer).cwiseAbs().maxCoeff(),
                1e-10)
                << i;
        }
    }
}

TEST_F(ModifiedCCRules, WeightsTurnNegativeFromValenceFive)
{
    impl.generateModifiedCCSubScheme(5);
    EXPECT_NEAR(impl.modifiedCCSubScheme(1, 8), -0.015451, 1e-6);
    impl.generateModifiedCCSubScheme(6);
    EXPECT_NEAR(impl.modifiedCCSubScheme(7, 3), -0.104167, 1e-6);
}

TEST_F(ModifiedCCRules, ExportWritesSixFilesOfElevenValuesALine)
{
    TemporaryWorkingFolder folder;
    impl.generateModifiedCCSubScheme(3);
    impl.exportMasks(3);
    // C is 7 x 7: 49 values, four lines of 11 and one of 5, no final line end. Its first row is
    // (1, 0, ..., 0).
    const std::string curve = contentsOf("matrix_C3.txt");
    EXPECT_EQ(std::count(curve.begin(), curve.end(), ','), 49);
    EXPECT_EQ(std::count(curve.begin(), curve.end(), '\n'), 4);
    EXPECT_EQ(curve.substr(0, 18), "1.000000,0.000000,");
    EXPECT_NE(curve.back(), '\n');
    const std::string lastLine = curve.substr(curve.rfind('\n') + 1);
    EXPECT_EQ(std::count(lastLine.begin(), lastLine.end(), ','), 5);
    // The pairing of names and matrices: "M" holds B (7 x 19), "Sc" the modified rule (7 x 19),
    // "Sn" S (12 x 19), "Mc" B1 (7 x 7), "Mn" B2 (7 x 12).
    struct Case
    {
        const char *name;
        long values;
        const char *start;
    };
    for (const Case &c : {Case {"matrix_M3.txt", 133, "0.444444,"},
             Case {"matrix_Sc3.txt", 133, "0.562500,"}, Case {"matrix_Sn3.txt", 228, "0.250000,"},
             Case {"matrix_Mc3.txt", 49, "0.444444,"}, Case {"matrix_Mn3.txt", 84, "0.037037,"}}) {
        const std::string text = contentsOf(c.name);
        EXPECT_EQ(std::count(text.begin(), text.end(), ','), c.values) << c.name;
        EXPECT_EQ(text.substr(0, 9), c.start) << c.name;
    }
}

TEST_F(ModifiedCCRules, ExportSkipsAFileItCannotOpen)
{
    TemporaryWorkingFolder folder;
    std::filesystem::create_directory("matrix_Sc3.txt");
    impl.generateModifiedCCSubScheme(3);
    impl.exportMasks(3);
    EXPECT_TRUE(std::filesystem::is_directory("matrix_Sc3.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file("matrix_Sn3.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file("matrix_Mn3.txt"));
}

TEST_F(ModifiedCCRules, PrintShowsEveryMatrixUnderItsTitle)
{
    impl.generateModifiedCCSubScheme(3);
    testing::internal::CaptureStdout();
    impl.printMasks(3);
    const std::string text = testing::internal::GetCapturedStdout();
    const std::string rule = "-------------------------------\n";
    // C's first row (1 and six zeros), each in a field of 10.
    EXPECT_EQ(text.substr(0, 26 + rule.size()), "Curve Subdivision Scheme:\n" + rule);
    EXPECT_EQ(text.substr(26 + rule.size(), 71),
        "         1         0         0         0         0         0         0\n");
    size_t position = 0;
    for (const char *title :
        {"Change of basis:\n", "Standard CC Subdivision Scheme:\n", "Change of basis for curves:\n",
            "Change of basis for surfaces:\n", "Modified CC Subdivision Scheme:\n"}) {
        const size_t found = text.find(rule + title + rule, position);
        ASSERT_NE(found, std::string::npos) << title;
        position = found + 1;
    }
    // 7 + 7 + 12 + 7 + 7 + 7 rows; 2 lines before C, 3 before each other matrix, 1 at the end.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 47 + 18);
    EXPECT_EQ(text.substr(text.size() - rule.size()), rule);
    // B's first row starts with 4/9 in six significant digits.
    EXPECT_NE(text.find("Change of basis:\n" + rule + "  0.444444"), std::string::npos);
}

// --- the built-in tables

TEST_F(ModifiedCCRules, BuiltInTablesHaveTheirSizesAndEntries)
{
    struct Case
    {
        unsigned n;
        long entries;
        long nonZero;
    };
    for (const Case &c : {Case {3, 133, 52}, Case {4, 225, 69}, Case {5, 341, 136},
             Case {6, 481, 175}, Case {7, 645, 246}, Case {8, 833, 313}}) {
        SCOPED_TRACE(c.n);
        testing::internal::CaptureStdout();
        const Eigen::MatrixXd table = impl.precomputeSubdivisionRules(c.n);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(table.size(), c.entries);
        EXPECT_EQ(table.rows(), long(2 * c.n + 1));
        EXPECT_EQ((table.array() != 0.0).count(), c.nonZero);
        for (Eigen::Index row = 0; row < table.rows(); ++row)
            EXPECT_NEAR(table.row(row).sum(), 1.0, 5e-6) << row;
        // The tables are the generator's values rounded to six decimals; asking for one leaves
        // the generator's matrices alone.
        EXPECT_EQ(impl.modifiedCCSubScheme.size(), 0);
        Impl generator(mesh);
        generator.generateModifiedCCSubScheme(c.n);
        // Half a unit of the sixth decimal at most (-0.0703125 sits on the boundary).
        EXPECT_LE((table - generator.modifiedCCSubScheme).cwiseAbs().maxCoeff(), 5e-7 + 1e-12);
    }
    const Eigen::MatrixXd four = impl.precomputeSubdivisionRules(4);
    EXPECT_EQ(four(0, 0), 0.5625);
    EXPECT_EQ(four(1, 0), 0.375);
    EXPECT_EQ(four(1, 2), 0.0625);
    EXPECT_EQ(four(1, 8), 0.0625);
    EXPECT_EQ(four(5, 9), 0.09375);
    EXPECT_EQ(four(5, 16), 0.015625);
    EXPECT_EQ(four(5, 17), 0.015625);
    const Eigen::MatrixXd three = impl.precomputeSubdivisionRules(3);
    EXPECT_EQ(three(1, 1), 0.458333);
    EXPECT_EQ(three(4, 1), 0.583333);
    EXPECT_EQ(three(4, 7), 0.09375);
    EXPECT_EQ(impl.precomputeSubdivisionRules(5)(1, 8), -0.015451);
    const Eigen::MatrixXd eight = impl.precomputeSubdivisionRules(8);
    EXPECT_EQ(eight(9, 3), -0.070312);
    EXPECT_EQ(eight(9, 7), -0.070313);
    // Rotation: row 10 (spoke neighbour 1) takes row 9's values one place on.
    EXPECT_EQ(eight(10, 4), -0.070312);
    EXPECT_EQ(eight(10, 8), -0.070313);
}

TEST_F(ModifiedCCRules, OtherValencesAreGeneratedAfterANotice)
{
    testing::internal::CaptureStdout();
    const Eigen::MatrixXd nine = impl.precomputeSubdivisionRules(9);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "Precomputed characteristic map in case of 9 is not supported");
    ASSERT_EQ(nine.rows(), 19);
    ASSERT_EQ(nine.cols(), 55);
    EXPECT_NEAR(nine(0, 0), 0.5625, 1e-12);
    EXPECT_NEAR(nine(0, 1), 1.0 / 24.0, 1e-12);
    EXPECT_NEAR(nine(0, 10), 1.0 / 144.0, 1e-12);
    EXPECT_EQ(impl.modifiedCCSubScheme.rows(), 19);

    // Below 3 there is no rule: the notice, and nothing generated.
    for (unsigned n : {0u, 1u, 2u}) {
        testing::internal::CaptureStdout();
        const Eigen::MatrixXd none = impl.precomputeSubdivisionRules(n);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Precomputed characteristic map in case of " + std::to_string(n) + " is not supported");
        EXPECT_EQ(none.size(), 0);
        EXPECT_EQ(impl.modifiedCCSubScheme.rows(), 19);
    }
}

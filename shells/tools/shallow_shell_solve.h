// The shallow-shell equations on a mesh, for the table generators:
//   D∇⁴w + ∇²φ/R = −q,   ∇⁴φ/(E·t) = ∇²w/R   (q = E = t = 1),
// with w = ∇²w = φ = ∇²φ = 0 on the edges, split into four Poisson problems in
// w, u = ∇²w, φ, ψ = ∇²φ. L is the mesh's Laplacian over the n inner nodes
// (edge values zero). Returns w, u, φ, ψ one after the other (4n values).
#pragma once

#include <Eigen/Sparse>

#include <cmath>
#include <vector>

namespace shell_tables_gen {

inline std::vector<double> SolveShallowShell(const Eigen::SparseMatrix<double> &L, double D,
                                             double R) {
    const int n = int(L.rows());
    std::vector<Eigen::Triplet<double>> T;
    auto block = [&](int row, int col, double f) {
        for (int k = 0; k < L.outerSize(); ++k)
            for (Eigen::SparseMatrix<double>::InnerIterator it(L, k); it; ++it)
                T.emplace_back(row * n + int(it.row()), col * n + int(it.col()), f * it.value());
    };
    auto diag = [&](int row, int col, double f) {
        for (int p = 0; p < n; ++p)
            T.emplace_back(row * n + p, col * n + p, f);
    };
    block(0, 0, 1); // ∇²w − u = 0
    diag(0, 1, -1);
    block(1, 2, 1); // ∇²φ − ψ = 0
    diag(1, 3, -1);
    block(2, 1, D); // D∇²u + ψ/R = −q
    diag(2, 3, 1 / R);
    block(3, 3, 1); // ∇²ψ − u/R = 0
    diag(3, 1, -1 / R);
    Eigen::SparseMatrix<double> A(4 * n, 4 * n);
    A.setFromTriplets(T.begin(), T.end());
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(4 * n);
    rhs.segment(2 * n, n).setConstant(-1);
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
    lu.compute(A);
    const Eigen::VectorXd sol = lu.solve(rhs);
    return std::vector<double>(sol.data(), sol.data() + sol.size());
}

// A table value cut (not rounded) to the printed decimals; −0 printed as 0.
inline double Truncate(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double t = std::trunc(v * scale * (1 + 1e-12)) / scale;
    return t == 0 ? 0.0 : t;
}

} // namespace shell_tables_gen
